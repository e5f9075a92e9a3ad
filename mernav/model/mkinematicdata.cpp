/*
 * Builds a kinematic state from its seven values.
 */
#include "mernav/model/mkinematicdata.h"

#include "mernav/model/munits.h"

MKinematicData::MKinematicData(double x, double y, double course, double speed, double trackSpeed,
                               double acceleration, double turnRadius)
    : x(x), y(y), course(course), speed(speed), trackSpeed(trackSpeed), acceleration(acceleration),
      turnRadius(turnRadius)
{
    // The parameter hides the field, so this-> is needed to overwrite the raw course.
    this->course = normalizedCourse(course);
}
