/*
 * Answers questions about a vessel type from one constant table whose index is the enum value.
 * Parsing searches the keywords and returns the index found, while the other type lookups go
 * through a range check and fall back to a neutral answer. The default turn radius depends on size
 * alone and does not use the table.
 */
#include "mernav/model/mvesseltype.h"

#include "mernav/storage/mexception.h"

#include <QCoreApplication>

namespace {
struct TypeRow
{
    const char *keyword;
    const char *text;
    int size;
    const char *imageStem;
};

// Rows must stand in the order of MVesselType, from 0 to 7, because the index is cast to the type
// and back. The texts are marked for the "MShip" context, which vesselTypeText must use as well to
// find their translations.
const TypeRow rows[] = {
    {"Battleship", QT_TRANSLATE_NOOP("MShip", "Battleship"), 50, "battleship"},
    {"CoastDefenseBattleship", QT_TRANSLATE_NOOP("MShip", "Coast Defense Battleship"), 15,
     "battleship"},
    {"ArmoredCruiser", QT_TRANSLATE_NOOP("MShip", "Armored Cruiser"), 35, "armoredcruiser"},
    {"ProtectedCruiser", QT_TRANSLATE_NOOP("MShip", "Protected Cruiser"), 15, "cruiser"},
    {"UnprotectedCruiser", QT_TRANSLATE_NOOP("MShip", "Unprotected Cruiser"), 5, "cruiser"},
    {"GunBoat", QT_TRANSLATE_NOOP("MShip", "Gun Boat"), 5, "ship"},
    {"Destroyer", QT_TRANSLATE_NOOP("MShip", "Destroyer"), 1, "destroyer"},
    {"TorpedoBoat", QT_TRANSLATE_NOOP("MShip", "Torpedo Boat"), 1, "torpedoboat"},
};

const TypeRow *row(MVesselType type)
{
    return type >= Battleship && type <= TorpedoBoat ? &rows[type] : nullptr;
}
} // namespace

MVesselType parseVesselType(const QString &text)
{
    const QString lower = text.toLower();
    // Only keywords match: "gunboat" is accepted, but the display text "Gun Boat" throws.
    for (int i = Battleship; i <= TorpedoBoat; ++i)
        if (QString::fromLatin1(rows[i].keyword).toLower() == lower)
            return MVesselType(i);
    M_THROW(MConfigException, QCoreApplication::translate("MShip", "Invalid %1: '%2'")
                                  .arg(QStringLiteral("VesselType"), text));
}

QString vesselTypeText(MVesselType type)
{
    const TypeRow *r = row(type);
    return r ? QCoreApplication::translate("MShip", r->text) : QString();
}

QString vesselTypeKeyword(MVesselType type)
{
    const TypeRow *r = row(type);
    return r ? QString::fromLatin1(r->keyword) : QString();
}

int defaultSize(MVesselType type)
{
    const TypeRow *r = row(type);
    return r ? r->size : 0;
}

// Sizes 36 to 65 reach the last line. A default Battleship of size 50 gets 43000 / 157420, about
// 0.273 miles, and a Destroyer of size 1 about 0.133.
double defaultTurnRadius(int size)
{
    if (size < 6)
        return 21000.0 / (1852.0 * 85.0);
    if (size < 36)
        return 32000.0 / (1852.0 * 85.0);
    if (size > 65)
        return 55000.0 / (1852.0 * 85.0);
    return 43000.0 / (1852.0 * 85.0);
}

QString vesselTypeImageStem(MVesselType type)
{
    const TypeRow *r = row(type);
    return QString::fromLatin1(r ? r->imageStem : "ship");
}
