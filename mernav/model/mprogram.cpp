/*
 * Carries what the manoeuvre types share: the start instant, the battle pointer and the time
 * check, while the subclass supplies prepare and the element forms. State can be asked for once
 * start has run, since the time check throws before that.
 */
#include "mernav/model/mprogram.h"

#include "mernav/model/mprogramfactory.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"

MProgram::MProgram() = default;

MProgram::~MProgram() = default;

void MProgram::start(const MShipMotionData &m, const QDateTime &t)
{
    _t0 = t;
    _started = t.isValid();
    _t0Milliseconds = _started ? t.toMSecsSinceEpoch() : 0;
    // Comes last, so an override of prepare already finds the start time set; it also runs when t
    // is invalid and the program stays unstarted.
    prepare(m);
}

void MProgram::read(const QDomElement &element, Battle *battle)
{
    _battle = battle;
    readParameters(element, battle);
}

bool MProgram::read(const QXmlStreamAttributes &attributes, Battle *battle)
{
    _battle = battle;
    return readParameters(attributes, battle);
}

bool MProgram::readParameters(const QXmlStreamAttributes &, Battle *)
{
    // False makes MProgramFactory::fromAttributes return null, so a type without its own override
    // is read from the element.
    return false;
}

void MProgram::writeElement(MDomUtils::TextWriter &writer) const
{
    QDomDocument document;
    writer.node(toDom(document));
}

std::unique_ptr<MProgram> MProgram::readBack(Battle *battle) const
{
    QDomDocument document;
    return MProgramFactory::fromDom(toDom(document), battle);
}

QDateTime MProgram::t0() const
{
    if (!_started)
        M_THROW(MInternalException, tr("Call to t0() when _t0 is invalid"));
    return _t0;
}

void MProgram::checkTime(const QDateTime &t) const
{
    // Called for its throw; the count is dropped.
    millisecondsSinceStart(t);
}

void MProgram::throwTimeError(const QDateTime &t) const
{
    // A program that was never started has no time to be after.
    if (!_started)
        M_THROW(MInternalException, tr("Call to t0() when _t0 is invalid"));
    // An invalid instant comes before every valid one, as QDateTime orders them.
    M_THROW(MTimeException, t, tr("Time must be after %1").arg(_t0.toString()));
}
