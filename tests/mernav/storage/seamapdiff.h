/*
 * Turns two charts into one line of text that a test can compare with the empty string, so a
 * failure names the spot instead of only saying that the charts differ. The checks run from the
 * outside in and return at the first mismatch. Later steps lean on earlier ones: the item and
 * point counts must agree before one chart is indexed by the other's size. Coordinates are
 * compared as raw doubles and printed through one shared helper.
 */
#pragma once

// The first difference between two charts, compared exactly: the corners, then every
// item's kind, type, colour, name and points. Empty when they are the same chart.

#include "mernav/storage/mseamap.h"

#include <QString>

namespace testutils {

inline QString number(double value)
{
    // Seventeen significant digits tell two different doubles apart, so a mismatch does not print
    // as two equal numbers; 0.1 comes out as 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

inline QString seaMapDifference(const MSeaMap &actual, const MSeaMap &expected)
{
    const QRectF a = actual.geometry();
    const QRectF e = expected.geometry();
    // QRectF's own comparison is fuzzy; a saved chart must not move at all.
    const double av[] = {a.x(), a.y(), a.width(), a.height()};
    const double ev[] = {e.x(), e.y(), e.width(), e.height()};
    const char *names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i)
        if (av[i] != ev[i])
            return QStringLiteral("geometry %1 %2, expected %3")
                .arg(QLatin1String(names[i]), number(av[i]), number(ev[i]));
    if (actual.items().size() != expected.items().size())
        return QStringLiteral("%1 items, expected %2")
            .arg(actual.items().size())
            .arg(expected.items().size());
    for (std::size_t i = 0; i < expected.items().size(); ++i) {
        // The cast gives null for an item that is not an island, so both pointers are tested
        // before use. A pair of equal items of another kind is therefore reported as a difference
        // too.
        const auto *ai = dynamic_cast<const MMapIsland *>(actual.items()[i].get());
        const auto *ei = dynamic_cast<const MMapIsland *>(expected.items()[i].get());
        const QString where =
            QStringLiteral("item %1 (%2)").arg(i).arg(expected.items()[i]->name());
        if (!ai || !ei)
            return where + QStringLiteral(": not both islands");
        if (ai->name() != ei->name())
            return where + QStringLiteral(": name '%1'").arg(ai->name());
        if (ai->type() != ei->type())
            return where + QStringLiteral(": type %1").arg(int(ai->type()));
        if (ai->color() != ei->color())
            return where +
                   QStringLiteral(": colour %1, expected %2")
                       .arg(ai->color().name(QColor::HexArgb), ei->color().name(QColor::HexArgb));
        if (ai->points().size() != ei->points().size())
            return where + QStringLiteral(": %1 points, expected %2")
                               .arg(ai->points().size())
                               .arg(ei->points().size());
        // Points are matched by position in the list, so the same outline started from another
        // corner counts as different.
        for (qsizetype k = 0; k < ei->points().size(); ++k) {
            const QPointF p = ai->points()[k];
            const QPointF q = ei->points()[k];
            if (p.x() != q.x() || p.y() != q.y())
                return where + QStringLiteral(": point %1 is (%2, %3), expected (%4, %5)")
                                   .arg(k)
                                   .arg(number(p.x()), number(p.y()), number(q.x()), number(q.y()));
        }
    }
    return QString();
}

} // namespace testutils
