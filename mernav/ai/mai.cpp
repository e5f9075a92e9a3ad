/*
 * Holds the base state of an automatic-control connection and flags the battle as modified when
 * one is made or destroyed.
 */
#include "mernav/ai/mai.h"

#include "mernav/ai/mais.h"

MAI::MAI(BattleObject *object, MAIs *owner, ControlModes mode)
    : _object(object), _owner(owner), _controlMode(mode)
{
    markModified();
}

MAI::~MAI()
{
    markModified();
}

void MAI::markModified() const
{
    // Without an owner, or when liveBattle() gives null, nothing is flagged.
    if (Battle *battle = _owner ? _owner->liveBattle() : nullptr)
        battle->setModified(true);
}

QDomElement MAI::toElement(QDomDocument &document) const
{
    return document.createElement(QStringLiteral("AI"));
}

MAI::ControlModes MAI::controlMode() const
{
    return _controlMode;
}

bool MAI::setControlMode(ControlModes mode)
{
    _controlMode = mode;
    return true;
}

bool MAI::isFinished() const
{
    return _finished;
}
