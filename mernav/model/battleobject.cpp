/*
 * Holds the state and default behaviour shared by everything that moves on the chart; child
 * handling throws here, so an object that holds others must override it. A rename climbs the
 * parent links and is reported to the top object, whose hooks do nothing by default. Each recorded
 * program goes into both a short history and a full log, and clearMotion empties the two together.
 */
#include "mernav/model/battleobject.h"

#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"

#include <utility>

namespace {
quint64 objectCounter = 0;
} // namespace

// Reads both objects, so a set in this order must not be searched once it holds a deleted one.
bool BattleObjectOrder::operator()(const BattleObject *a, const BattleObject *b) const
{
    return a->serial() < b->serial();
}

BattleObject::BattleObject() : _serial(objectCounter++) {}

BattleObject::~BattleObject() = default;

void BattleObject::setSide(int side)
{
    _side = side;
}

std::unique_ptr<MProgram> BattleObject::restOfProgram(const QDateTime &t) const
{
    if (!_program)
        M_THROW(MInternalException, tr("Call to restOfProgram when program is 0"));
    return _program->restOfProgram(t);
}

QString BattleObject::iconName() const
{
    return QStringLiteral("shipbase.png");
}

QImage BattleObject::icon() const
{
    return MImages::image(iconName());
}

void BattleObject::setLeader(BattleObject *leader)
{
    _leader = leader;
}

void BattleObject::insertChild(BattleObject *)
{
    M_THROW(MInternalException, QStringLiteral("BattleObject::insertChild call"));
}

void BattleObject::removeChild(BattleObject *)
{
    M_THROW(MInternalException, QStringLiteral("BattleObject::removeChild call"));
}

bool BattleObject::isGroup() const
{
    return false;
}

BattleObject *BattleObject::find(const QString &name)
{
    return _name == name ? this : nullptr;
}

QDomElement BattleObject::stateToDom(QDomDocument &document) const
{
    return document.createElement(QStringLiteral("State"));
}

void BattleObject::stateFromDom(const QDomElement &)
{
    _history.clear();
}

void BattleObject::setName(const QString &name)
{
    if (_name == name)
        return;
    const QString oldName = std::exchange(_name, name);
    // The new name is already in place here, so the old one is passed along for an index to drop.
    root()->renamed(this, oldName);
}

BattleObject *BattleObject::root()
{
    BattleObject *top = this;
    while (top->_parent)
        top = top->_parent;
    return top;
}

void BattleObject::joined(BattleObject *) {}

void BattleObject::left(BattleObject *) {}

void BattleObject::renamed(BattleObject *, const QString &) {}

bool BattleObject::lookUp(const QString &, const BattleObject *, BattleObject *&) const
{
    return false;
}

bool BattleObject::inSuccession() const
{
    return _inSuccession;
}

void BattleObject::setInSuccession(bool inSuccession)
{
    _inSuccession = inSuccession;
}

// Name, side and flags stay as they are, and history serials go on counting.
void BattleObject::clearMotion()
{
    _program.reset();
    _history.clear();
    _programLog.clear();
    _inSuccession = false;
}

double BattleObject::maxSpeed(const QDateTime &) const
{
    return _maxSpeed;
}

double BattleObject::turnRadius(const QDateTime &) const
{
    return _turnRadius;
}

double BattleObject::acceleration(const QDateTime &) const
{
    return _acceleration;
}

quint32 BattleObject::setFlags(quint32 value, quint32 mask)
{
    // Bits outside the mask survive: flags 6 with value 1 and mask 3 give 4 | 1 = 5.
    _flags = (_flags & ~mask) | (value & mask);
    return _flags;
}

void BattleObject::addHistory(const QDateTime &t, const MKinematicData &state,
                              const MProgram &program)
{
    // Trimming to nine before the insert leaves at most ten records, newest first.
    while (_history.size() >= std::size_t(HistoryLimit))
        _history.pop_back();
    MProgramRecord record;
    record.time = t;
    record.serial = nextHistorySerial();
    record.state = state;
    record.program = program.clone();
    // Logged before the move below, which would leave the record's program pointer empty; both
    // entries share one clone.
    _programLog.push_back({record.time, record.serial, record.program});
    _history.push_front(std::move(record));
}
