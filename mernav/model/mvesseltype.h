#pragma once

#include <QString>

// Vessel types as the ships files name them. None marks an object without class data.
enum MVesselType : int {
    Battleship = 0,
    CoastDefenseBattleship = 1,
    ArmoredCruiser = 2,
    ProtectedCruiser = 3,
    UnprotectedCruiser = 4,
    GunBoat = 5,
    Destroyer = 6,
    TorpedoBoat = 7,
    NoVesselType = 8,
};

// The keyword, letter case ignored; throws MConfigException "Invalid VesselType: '...'".
MVesselType parseVesselType(const QString &text);
// The translated display text ("Coast Defense Battleship"); empty for NoVesselType.
QString vesselTypeText(MVesselType type);
// The keyword written in ships files ("CoastDefenseBattleship").
QString vesselTypeKeyword(MVesselType type);
// Relative size when a ships file gives none.
int defaultSize(MVesselType type);
// Smallest turn radius in nautical miles when a ships file gives none.
double defaultTurnRadius(int size);
// Stem of the ship picture names ("armoredcruiser").
QString vesselTypeImageStem(MVesselType type);
