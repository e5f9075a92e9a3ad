// The coordinate text of every position in our files ("E 130D 3M 36S"). The first byte
// picks longitude or latitude; the rest is the text. What reads must be finite, must
// format in both forms, and the file form we would write must read back as the value.

#include "fuzzsupport.h"

#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/mexception.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const MCoordinateKind kind =
        data[0] & 1 ? MCoordinateKind::Latitude : MCoordinateKind::Longitude;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    double value = 0.0;
    try {
        value = parseCoordinate(text, kind);
    } catch (const MException &) {
        return 0;
    }
    fuzz::requireFinite(value, "coordinate", text);
    formatCoordinate(value, kind, true);
    const QString written = formatCoordinate(value, kind, false);
    try {
        const double again = parseCoordinate(written, kind);
        // Six significant digits of the seconds: well inside a thousandth of a second.
        if (std::fabs(again - value) > 1e-6) {
            std::fprintf(stderr, "FINDING: '%s' reads %.12g, written '%s' reads %.12g\n",
                         qPrintable(text), value, qPrintable(written), again);
            std::abort();
        }
    } catch (const MException &e) {
        std::fprintf(stderr, "FINDING: '%s' reads %.12g, written '%s' does not read: %s\n",
                     qPrintable(text), value, qPrintable(written), qPrintable(e.message()));
        std::abort();
    }
    return 0;
}
