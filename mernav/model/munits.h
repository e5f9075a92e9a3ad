#pragma once

#include <QDateTime>

// The battle model's units: chart degrees, nautical miles, knots, knots per hour,
// hours and radians (courses clockwise from north).

// pi as every conversion of the battle model uses it; deliberately not M_PI, so
// that stored courses and replays agree with the files.
inline constexpr double PI_APPROX = 3.1415926535;

inline constexpr double degreesToRadians(double degrees)
{
    return degrees * PI_APPROX * 0.005555555555555556;
}

inline constexpr double radiansToDegrees(double radians)
{
    return radians * 180.0 / PI_APPROX;
}

// The same direction as a course in [0, 2 pi). Whole turns are taken off in one
// step, so that no course read from a file, however large, can stall the clock.
double wrappedCourse(double radians);
// Every state passes through here, nearly always with a course already in range.
inline double normalizedCourse(double radians)
{
    if (radians >= 0.0 && radians < PI_APPROX * 2.0)
        return radians;
    return wrappedCourse(radians);
}

// Share of its speed a ship keeps while turning, by its relative size.
double turnSpeedFactorForSize(int size);

// Nautical miles in one arc minute of longitude at a latitude in degrees.
double milesPerMinuteOfLongitude(double latitude);

// Hours in a count of milliseconds; the one conversion every duration of the model
// goes through, so a duration kept as milliseconds gives the same hours as the dates.
inline double hoursFromMilliseconds(qint64 milliseconds)
{
    return double(milliseconds) * 2.7777777777777776e-7;
}

// Hours from `from` to `to`, exact to the millisecond (negative when `to` is earlier).
double hoursBetween(const QDateTime &from, const QDateTime &to);

// The instant `hours` after `instant`, to the nearest millisecond; negative durations
// go back. Durations beyond any battle (or not a number) are held at some million
// years, so that the count of seconds cannot overflow.
QDateTime addHours(const QDateTime &instant, double hours);
