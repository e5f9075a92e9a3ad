#pragma once

#include <QPointF>
#include <QString>

class QSettings;

// The units values are shown in. Codes: 0 "mm", 1 "cm", 2 "m", 3 "km", 4 "cable",
// 5 "mile", 6 "degree", 7 "knots", 8 "km per hour", 9 "inch".
struct MDisplayUnits
{
    enum Code {
        Millimetre = 0,
        Centimetre = 1,
        Metre = 2,
        Kilometre = 3,
        Cable = 4,
        Mile = 5,
        Degree = 6,
        Knots = 7,
        KmPerHour = 8,
        Inch = 9
    };

    int shipSize = Metre;
    int distance = Cable;
    int speed = Knots;
    int armor = Millimetre;
    int caliber = Millimetre;

    // "Options"/"Units": a missing key keeps its default.
    static MDisplayUnits read(QSettings &settings);
    void write(QSettings &settings) const;

    // The application's record, or the defaults while there is none (tests install
    // their own). Views ask it each time they show a value.
    static const MDisplayUnits &current();
    static void install(const MDisplayUnits *units);

    // The unit's text translated in the options dialog's context; empty for no code.
    static QString unitText(int code);
    // Shown units per nautical mile (a length code) or per knot (a speed code); 0 for a
    // code of another kind.
    static double perNauticalMile(int code);
    static double perKnot(int code);

    // A stored code of the wrong kind (a hand-edited store) shows in the default unit.
    int shipSizeUnit() const;
    int speedUnit() const;
    int distanceUnit() const;
    // Internal nautical miles and knots to the shown units and back.
    double toShipSize(double miles) const { return miles * perNauticalMile(shipSizeUnit()); }
    double toSpeed(double knots) const { return knots * perKnot(speedUnit()); }
    double fromSpeed(double shown) const { return shown / perKnot(speedUnit()); }
    double toDistance(double miles) const { return miles * perNauticalMile(distanceUnit()); }

    bool operator==(const MDisplayUnits &) const = default;
};

// Text of a value for the mouse-position line and the property panel. kind 3: a
// coordinate (axis 0 longitude, 1 latitude) in its display form; kind 8: an angle in
// radians as degrees, minutes and seconds; anything else: 6 significant digits.
QString formatValue(double value, int kind, int axis);

// Range (nautical miles) and true bearing (degrees, [0, 360)) from one chart point to
// another in the chart's local metric, the one the tick states and the manoeuvres use:
// a degree of longitude counts 60 minutes at the chart's reference latitude, one of
// latitude 60 minutes of the equator. Longitudes take the shorter way round, so 359.9
// to 0.1 is two tenths east.
struct MRangeBearing
{
    double miles = 0.0;
    double bearing = 0.0;
};
MRangeBearing rangeBearing(const QPointF &from, const QPointF &to, double referenceLatitude);
// "Suvorov -> Mikasa: 32.4 cable, 087°" in the distance unit.
QString rangeBearingText(const QString &from, const QString &to, const MRangeBearing &value,
                         const MDisplayUnits &units);
