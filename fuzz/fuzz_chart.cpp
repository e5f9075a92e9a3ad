// The chart file: read, checked for positions that are not finite, drawn small and
// written back.

#include "fuzzsupport.h"

#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <QGuiApplication>

// Puts one chart object through its whole round: the constructor parses the input, the bounds and
// island points are checked, and the same object is then rendered and turned back into a document.
// The checks come first, so a position that is not finite is reported by name before it can reach
// the drawing.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString file = fuzz::inputFile(data, size);
    try {
        const MSeaMap chart(file);
        const QRectF g = chart.geometry();
        fuzz::requireFinite(g.x(), "left", file);
        fuzz::requireFinite(g.y(), "bottom", file);
        fuzz::requireFinite(g.width(), "width", file);
        fuzz::requireFinite(g.height(), "height", file);
        for (const auto &item : chart.items()) {
            if (const auto *island = dynamic_cast<const MMapIsland *>(item.get()))
                for (const QPointF &p : island->points()) {
                    fuzz::requireFinite(p.x(), "island x", island->name());
                    fuzz::requireFinite(p.y(), "island y", island->name());
                }
        }
        const QSize size(48, 32);
        // The view spans the chart's whole geometry, squeezed into 48 by 32 pixels to keep each
        // run cheap.
        chart.render(chart.makeView(g, QRectF(QPointF(0, 0), size), size));
        MDomUtils::toString(chart.toDocument(), 2);
    } catch (const MException &) {
    }
    return 0;
}
