#include "mernav/model/munits.h"

#include <algorithm>
#include <cmath>

double wrappedCourse(double radians)
{
    const double fullCircle = PI_APPROX * 2.0;
    // A few turns are taken off one at a time, as they always were, so that ordinary
    // courses keep their last bit; beyond that fmod does it exactly and at once.
    if (!(std::fabs(radians) < 4.0 * fullCircle))
        radians = std::fmod(radians, fullCircle);
    while (radians < 0.0)
        radians += fullCircle;
    while (radians >= fullCircle)
        radians -= fullCircle;
    return radians;
}

double turnSpeedFactorForSize(int size)
{
    if (size < 6)
        return 0.6821282401091405;
    if (size < 36)
        return 0.7462686567164178;
    if (size > 65)
        return 0.7518796992481203;
    return 0.7352941176470588;
}

double milesPerMinuteOfLongitude(double latitude)
{
    return std::cos(latitude * PI_APPROX * 0.005555555555555556) * 6378000.0 * PI_APPROX * 2.0 /
           (1852.0 * 21600.0);
}

double hoursBetween(const QDateTime &from, const QDateTime &to)
{
    // Milliseconds count across midnight too; whole seconds there would make a
    // ship jump as the clock passes a date boundary.
    return hoursFromMilliseconds(from.msecsTo(to));
}

QDateTime addHours(const QDateTime &instant, double hours)
{
    // About eleven million years: far beyond any battle, well within a qint64 of
    // milliseconds.
    constexpr double longest = 1e11;
    if (std::isnan(hours))
        hours = 0.0;
    hours = std::clamp(hours, -longest, longest);
    const double totalSeconds = hours * 3600.0;
    const double wholeSeconds = std::trunc(totalSeconds);
    const qint64 milliseconds = qint64(std::floor((totalSeconds - wholeSeconds) * 1000.0 + 0.5));
    return instant.addSecs(qint64(wholeSeconds)).addMSecs(milliseconds);
}
