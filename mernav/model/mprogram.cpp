#include "mernav/model/mprogram.h"

#include "mernav/storage/mexception.h"

MProgram::MProgram() = default;

MProgram::~MProgram() = default;

void MProgram::start(const MShipMotionData &m, const QDateTime &t)
{
    _t0 = t;
    prepare(m);
}

void MProgram::read(const QDomElement &element, Battle *battle)
{
    _battle = battle;
    readParameters(element, battle);
}

QDateTime MProgram::t0() const
{
    if (!_t0.isValid())
        M_THROW(MInternalException, tr("Call to t0() when _t0 is invalid"));
    return _t0;
}

void MProgram::checkTime(const QDateTime &t) const
{
    // Through t0(): a program that was never started has no time to be after.
    const QDateTime start = t0();
    if (t < start)
        M_THROW(MTimeException, t, tr("Time must be after %1").arg(start.toString()));
}
