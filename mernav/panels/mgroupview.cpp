/*
 * Links the tree of ships and groups with the user-interface state and the battle. Changes of the
 * battle or of the state's selection come in through battleInfoChanged() and
 * slotSelectionChanged() and are shown in the list. What the user does in the list comes back as
 * signals, is checked against the battle's objects by name, and is passed to the state, mostly as
 * posted events. Ships dropped from the stock are first registered with the observer. init() must
 * run before the list exists; until then the slots do nothing.
 */
#include "mernav/panels/mgroupview.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/panels/mgroupviewlist.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mseamap.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

MGroupView::MGroupView(MUiState *uiState, QWidget *parent, const QString &name)
    : QDockWidget(parent), _uiState(uiState)
{
    setObjectName(name);
    setWindowTitle(tr("Ships tree"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setWhatsThis(tr("<b>%2</b><br><br>Use this window to arrange ships in groups and to select "
                    "ships or groups. To create new group use <img source=\"group.png\"> button "
                    "in <b>%1</b> toolbar. You can drag'n'drop selected ships and groups")
                     .arg(QCoreApplication::translate("MMainWindowState", "Ships"),
                          QCoreApplication::translate("MGroupView", "Ships tree")));
}

MGroupView::~MGroupView() = default;

Battle *MGroupView::battle() const
{
    // Asked afresh on every call and not stored; null when there is no state, observer or battle.
    return _uiState && _uiState->observer() ? _uiState->observer()->battle() : nullptr;
}

MGroupViewList *MGroupView::createList()
{
    return new MGroupViewList(battle(), this);
}

void MGroupView::init()
{
    // createList() is virtual, and a call from the base constructor would not reach the override
    // of MGroupViewPlay. That is why the list is made here and not in the constructor.
    _list = createList();
    setWidget(_list);
    Battle *b = battle();
    MShips *ships = b ? b->ships() : nullptr;
    _list->fill(ships, ships ? ships->unusedShips() : nullptr);
    showStateSelection();
    // Connected last, after the list has been filled and shows the state's selection, so that
    // building it is not taken for input of the user.
    connect(_list, &QTreeWidget::itemSelectionChanged, this, &MGroupView::slotViewSelectionChanged);
    connect(_list, &MGroupViewList::itemDeleted, this, &MGroupView::slotViewItemDeleted);
    connect(_list, &MGroupViewList::itemDropped, this, &MGroupView::slotViewItemDropped);
}

void MGroupView::showStateSelection()
{
    if (_uiState)
        showSelection(MUiSelectionInfo{_uiState->activeObject(), _uiState->selectedObjects()});
}

void MGroupView::showSelection(const MUiSelectionInfo &info)
{
    if (_list)
        _list->showSelection(info.activeObject, info.selectedObjects);
}

void MGroupView::battleInfoChanged(const BattleInfo &info)
{
    // Other changes, such as the mere passing of time, leave the tree alone and cost no walk
    // through it.
    constexpr quint32 shown = BattleInfo::Groups | BattleInfo::States | BattleInfo::Names;
    Battle *b = battle();
    if (!_list || !b || !(info.changes & shown))
        return;
    MShips *ships = b->ships();
    try {
        _list->sync(ships, ships->unusedShips());
    } catch (const MException &error) {
        // A row that lost track of its object: start afresh rather than show a wrong tree.
        MEnvironment::current().log(error.message());
        _list->fill(ships, ships->unusedShips());
    }
    // New rows start as not selected, and a refill replaces all of them, so the selection has to
    // be put back after either.
    showStateSelection();
}

void MGroupView::slotSelectionChanged(const MUiSelectionInfo &info)
{
    showSelection(info);
}

void MGroupView::slotViewSelectionChanged()
{
    // Selection changes made while a drag is on are not reported to the state.
    if (!_list || !_uiState || _list->isDragging())
        return;
    BattleObjects inTree;
    try {
        for (QTreeWidgetItem *item : _list->selectedItems()) {
            // The root row stands for no selectable object, and looking up its text would end in
            // the exception below.
            if (item == _list->rootItem())
                continue;
            BattleObject *object = _list->placedObject(item->text(0));
            if (!object)
                M_THROW(MInternalException, tr("Object '%1' not found").arg(item->text(0)));
            inTree.insert(object);
        }
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
        return;
    }
    // The two sets are compared in both directions: with A and B in the tree and B and C in the
    // state, A is added and C removed. set_difference needs both sets sorted by the very order it
    // is given, hence BattleObjectOrder.
    const BattleObjects &inState = _uiState->selectedObjects();
    BattleObjects added;
    BattleObjects removed;
    std::set_difference(inTree.begin(), inTree.end(), inState.begin(), inState.end(),
                        std::inserter(added, added.end()), BattleObjectOrder());
    std::set_difference(inState.begin(), inState.end(), inTree.begin(), inTree.end(),
                        std::inserter(removed, removed.end()), BattleObjectOrder());
    // Nothing to tell when the tree already agrees with the state; this also keeps the two from
    // answering each other without end.
    if (added.empty() && removed.empty())
        return;
    // Posted, not called: the state handles it once control is back in the event loop, outside the
    // list's own signal. Qt deletes the event afterwards.
    QCoreApplication::postEvent(_uiState, new MSelectionEvent(added, removed));
}

void MGroupView::slotViewItemDeleted(const QString &name)
{
    if (!_list || !_uiState)
        return;
    const BattleObject *object = _list->placedObject(name);
    // An unknown name and a ship end in the same refusal. For a group the row stays for now; it
    // goes when the battle reports the change and the tree is synchronised.
    if (!object || !object->isGroup()) {
        MEnvironment::current().log(tr("Only a group can be removed, not '%1'").arg(name));
        return;
    }
    try {
        _uiState->removeGroup(name);
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
}

void MGroupView::slotViewItemDropped(const QString &names, const QString &target)
{
    Battle *b = battle();
    if (!_list || !_uiState || !b)
        return;
    const QStringList dropped = names.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    // The root row shows a translated caption, not an object name, so a drop on it is turned into
    // the name of the top-level group.
    const QString group = target == _list->rootItem()->text(0) ? b->ships()->name() : target;
    try {
        // Only a list made up wholly of stock ships is placed. The test for an empty list is
        // needed because all_of is true for one.
        const bool placing =
            !dropped.isEmpty() && std::all_of(dropped.begin(), dropped.end(), [this](auto &name) {
                return _list->stockShip(name) != nullptr;
            });
        if (placing) {
            placeShips(dropped);
            // placeShips() already adds the ships to the top level, so a drop there needs no
            // regrouping.
            if (group == b->ships()->name())
                return;
        } else {
            // A single name that is not a placed object, a stock ship in a mixed list included,
            // stops the whole drop before anything is posted.
            for (const QString &name : dropped)
                if (!_list->placedObject(name))
                    M_THROW(MInternalException,
                            tr("Object '%1' specified in dropped list, but not found in battle "
                               "objects")
                                .arg(name));
        }
        // Posted after the placing orders, so the state moves ships that are placed.
        QCoreApplication::postEvent(_uiState, new MRegroupEvent(dropped, group));
    } catch (const MException &error) {
        MEnvironment::current().log(error.message());
    }
}

void MGroupView::placeShips(const QStringList &names)
{
    Battle *b = battle();
    BattleObserver *observer = _uiState->observer();
    // The tree has no chart point: the ships go to the chart's centre, a column running
    // south 0.2 nm apart, as the map places several at once.
    const QPointF centre = b->seaMap()->geometry().center();
    // The step in degrees: at the equator a minute of longitude is about one mile, so 0.2 / 60
    // gives some 0.0033 degrees. The first ship lies at the centre, the second 0.0033 and the
    // third 0.0067 degrees below it.
    const double southward = 0.2 / (60.0 * milesPerMinuteOfLongitude(0.0));
    const QDateTime now = b->currentTime();
    const QString top = b->ships()->name();
    int placed = 0;
    for (const QString &name : names) {
        // Each ship joins the top-level group first and gets its position program second, both at
        // the same battle time, so the order of registering matters.
        observer->registerEvent(std::make_unique<MEventGroupAdd>(name, top, b, now), false, false);
        observer->registerEvent(
            std::make_unique<MEventProgram>(
                MProgramFactory::createAt(centre.x(), centre.y() - placed * southward, b), name,
                now),
            false, false);
        ++placed;
    }
}

MGroupViewPlay::MGroupViewPlay(MUiState *uiState, QWidget *parent, const QString &name)
    : MGroupView(uiState, parent, name)
{}

MGroupViewList *MGroupViewPlay::createList()
{
    return new MGroupViewListPlay(battle(), this);
}
