#pragma once

#include <QString>

// Geographic coordinates as text. Files hold "E 10D 5M 12.5S"; the user sees
// 10°5'13"E. Values are chart degrees: longitude east positive, latitude north positive.

enum class MCoordinateKind : int { Longitude = 0, Latitude = 1 };

// A value cut into degrees, minutes and seconds, all of them of the absolute value.
struct MCoordinateParts
{
    int degrees = 0;
    int minutes = 0;
    int seconds = 0;           // rounded, for display
    double exactSeconds = 0.0; // for files
    int sign = 0;              // -1, 0 or +1
};

// Reads the file form (letter case and missing minutes or seconds are accepted).
// Throws MConfigException naming the whole text.
double parseCoordinate(const QString &text, MCoordinateKind kind);

// The file form when compact is false, the display form when it is true.
QString formatCoordinate(double value, MCoordinateKind kind, bool compact);

// The file form with as many digits of seconds beyond six as it takes for the text to
// read back as exactly `value`: a saved chart must not move by a rounding.
QString formatCoordinateExactly(double value, MCoordinateKind kind);

MCoordinateParts splitCoordinate(double value);

// Whole arc-seconds, truncated toward zero.
int toArcSeconds(double value);
double fromArcSeconds(int arcSeconds);
