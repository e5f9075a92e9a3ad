/*
 * Owns the connections that tie followers to leaders and drives them from the battle's clock. The
 * list holds the ownership, while an index by follower points into it, so both must change
 * together; removals go through one routine that does this. Clock updates run nothing until init()
 * has set the time of the last run. After that, an update that comes late enough steps the whole
 * list, and the battle's signals trigger saving and the dropping of connections whose ships have
 * left.
 */
#include "mernav/ai/mais.h"

#include "mernav/ai/maichasing.h"
#include "mernav/ai/maicollisions.h"
#include "mernav/ai/maisconfig.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/storage/mdomutils.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mxmlconfig.h"

#include <algorithm>

MAIs::MAIs(Battle *battle, QObject *parent, const QString &name)
    : BattleObserver(battle, parent, name), _liveBattle(battle)
{
    if (battle)
        connect(battle, &Battle::battleObjectRemoved, this, &MAIs::slotBattleObjectRemoved);
}

MAIs::~MAIs()
{
    // Emptied here, while the index and the other members still exist, so a connection that calls
    // back during its deletion finds a working registry.
    takeIf([](const MAI *) { return true; });
}

void MAIs::init()
{
    if (!_battle)
        return;
    _lastRun = _battle->currentTime();
    connect(_battle, &Battle::saveAI, this, &MAIs::slotSaveAI, Qt::UniqueConnection);
    const QString name = _battle->header() ? _battle->header()->aiFileName() : QString();
    if (name.isEmpty())
        return;
    const bool modified = _battle->isModified();
    // Remembered so that a failed load removes just what it added; connections made before init()
    // stay.
    const std::vector<MAI *> before = ais();
    try {
        MAIsConfig config(MEnvironment::current().absolutePath(name), this);
    } catch (...) {
        // What the file had made goes with it.
        takeIf([&before](const MAI *ai) {
            return std::find(before.begin(), before.end(), ai) == before.end();
        });
        _battle->setModified(modified);
        throw;
    }
    _battle->setModified(modified);
}

MAIChasing *MAIs::addChasing(BattleObject *follower, BattleObject *leader)
{
    // The old connection is announced gone before the new one appears.
    takeIf([follower](const MAI *ai) { return ai->object() == follower; });
    auto chasing = std::make_unique<MAIChasing>(this, follower, leader);
    MAIChasing *added = chasing.get();
    _ais.push_back(std::move(chasing));
    _chasing[follower] = added;
    return added;
}

MAIChasing *MAIs::addChasing(const QString &follower, const QString &leader)
{
    MShips *ships = _battle ? _battle->ships() : nullptr;
    MShip *pursuer = ships ? ships->findShip(follower) : nullptr;
    // A missing battle or ship table also ends here, so `ships` cannot be null below.
    if (!pursuer)
        M_THROW(MInternalException, tr("Pursuier does not exist:'%1'").arg(follower));
    MShip *evader = ships->findShip(leader);
    if (!evader)
        M_THROW(MInternalException, tr("Evader does not exist:'%1'").arg(leader));
    return addChasing(pursuer, evader);
}

void MAIs::removeAI(MAI *ai)
{
    takeIf([ai](const MAI *candidate) { return candidate == ai; });
}

void MAIs::takeIf(const std::function<bool(const MAI *)> &condition)
{
    // Out of the list first, deleted afterwards: whoever hears a removal announced
    // finds the registry without it.
    std::vector<std::unique_ptr<MAI>> going;
    for (auto it = _ais.begin(); it != _ais.end();) {
        if (condition(it->get())) {
            const auto chasing = _chasing.find((*it)->object());
            // The index entry goes only if it points to this very connection; one that already
            // names another connection of the same follower stays.
            if (chasing != _chasing.end() && chasing->second == it->get())
                _chasing.erase(chasing);
            going.push_back(std::move(*it));
            it = _ais.erase(it);
        } else {
            ++it;
        }
    }
}

void MAIs::setAllControlModes(MAI::ControlModes mode)
{
    for (const auto &ai : _ais)
        ai->setControlMode(mode);
}

void MAIs::setControlMode(const MAI::ControlModes mode, BattleObject *object)
{
    for (const auto &ai : _ais)
        if (ai->object() == object)
            ai->setControlMode(mode);
}

void MAIs::announceChasingChange(MAIChasing *connection, const bool *add, const bool *isAuto)
{
    emit chasingConnectionChanged(connection, add, isAuto);
}

std::vector<MAI *> MAIs::ais() const
{
    std::vector<MAI *> list;
    list.reserve(_ais.size());
    for (const auto &ai : _ais)
        list.push_back(ai.get());
    return list;
}

MAILookAheads &MAIs::lookAheads() const
{
    // Made on first use and then kept, so references handed out stay valid as long as the
    // registry.
    if (!_lookAheads)
        _lookAheads = std::make_unique<MAILookAheads>();
    return *_lookAheads;
}

MAIChasing *MAIs::chasingOf(const BattleObject *follower) const
{
    const auto found = _chasing.find(follower);
    return found == _chasing.end() ? nullptr : found->second;
}

void MAIs::slotBattleInfoChanged(const BattleInfo &info)
{
    if (!_lastRun.isValid() || !info.currentTime.isValid())
        return;
    // With a last run at 12:00:00, an update at 12:00:11 does nothing and one at 12:00:12 runs. A
    // jump of 60 s gives one run, not five, because the clock restarts from the current time.
    if (_lastRun.secsTo(info.currentTime) < RunInterval)
        return;
    _lastRun = info.currentTime;
    runAll();
}

void MAIs::slotSaveAI(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    QDomDocument document = MDomUtils::newDocument();
    QDomElement root = document.createElement(QStringLiteral("AIs"));
    document.appendChild(root);
    for (const auto &ai : _ais)
        root.appendChild(ai->toElement(document));
    MXmlConfig::saveDocument(document, MEnvironment::current().absolutePath(fileName));
}

void MAIs::slotBattleObjectRemoved(BattleObject *object)
{
    // All connections hear of the loss before any is dropped, so the list does not change under
    // this loop.
    for (const auto &ai : _ais)
        ai->objectRemoved(object);
    takeIf([](const MAI *ai) { return ai->isFinished(); });
}

void MAIs::runAll()
{
    for (const auto &ai : _ais)
        ai->process();
}

// The inherited clock still advances in this mode, but its runs end here without a step.
void MAIsEdit::runAll() {}
