#include "mernav/panels/meventsviewlist.h"

#include "mernav/model/battle.h"
#include "mernav/record/mevent.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mimages.h"

#include <QSet>

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <algorithm>
#include <utility>

namespace {

QIcon askIcon()
{
    static const QIcon icon(QPixmap::fromImage(MImages::image(QStringLiteral("ask.png"))));
    return icon;
}

} // namespace

MEventsListViewItem::MEventsListViewItem(MEventsListView *list, QTreeWidgetItem *after,
                                         MEvent *event)
    : QTreeWidgetItem(list, after), _event(event)
{
    describe();
}

MEventsListViewItem::MEventsListViewItem(MEvent *event) : _event(event)
{
    describe();
    // An event can come with its mark: a film that jumps back puts the marks back.
    if (event->flags() & MEvent::StopMark) {
        setAsked(true);
        setArmed(true);
    }
}

void MEventsListViewItem::describe()
{
    _key = MEvents::key(_event->date());
    _objectName = _event->objectName();
    _typeName = _event->typeName();
    setText(MEventsListView::DateColumn, _event->date().toString());
    setText(MEventsListView::ObjectColumn, _objectName);
    setText(MEventsListView::DescriptionColumn, _event->description());
}

bool MEventsListViewItem::standsFor(const MEvent &event) const
{
    return &event == _event && MEvents::key(event.date()) == _key &&
           event.objectName() == _objectName && event.typeName() == _typeName;
}

void MEventsListViewItem::setAsked(bool asked)
{
    _asked = asked;
    setIcon(MEventsListView::ActionColumn, asked ? askIcon() : QIcon());
}

MEventsListView::MEventsListView(Battle *battle, QWidget *parent, const QString &name)
    : QTreeWidget(parent), _battle(battle)
{
    setObjectName(name);
    setColumnCount(4);
    setHeaderLabels({tr("Action"), tr("Date"), tr("Object"), tr("Description")});
    setRootIsDecorated(false);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    setColumnWidth(ActionColumn, 18);
    if (_battle)
        connect(_battle, &Battle::battleInfoChanged, this, &MEventsListView::slotBattleInfoChanged);
    sync();
    resizeColumnToContents(DateColumn);
    // Names and descriptions read whole where the rows have them longer.
    for (const auto &[column, least] : {std::pair{ObjectColumn, 50}, {DescriptionColumn, 100}})
        setColumnWidth(column, std::max(least, sizeHintForColumn(column)));
}

MEventsListView::~MEventsListView() = default;

MEventsListViewItem *MEventsListView::row(int index) const
{
    return static_cast<MEventsListViewItem *>(topLevelItem(index));
}

void MEventsListView::sync()
{
    _stale = false;
    MEvents *events = _battle ? _battle->events() : nullptr;
    if (!events) {
        clear();
        return;
    }
    const MEvents::List &list = events->list();
    QSet<const MEvent *> pending;
    pending.reserve(qsizetype(list.size()));
    for (const auto &entry : list)
        pending.insert(entry.second.get());

    // The rows of events that are gone go first; an address in use again belongs to
    // another event, which gets a row of its own.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        MEventsListViewItem *item = row(i);
        if (!pending.contains(item->event()) || !item->standsFor(*item->_event))
            delete item;
    }
    // What is left is in list order (events never move in the list); the new rows go
    // in between, a run of them at a time: a film brings thousands at once.
    int done = 0; // rows in place
    QList<QTreeWidgetItem *> fresh;
    const auto insertFresh = [&] {
        insertTopLevelItems(done, fresh);
        done += int(fresh.size());
        fresh.clear();
    };
    MEventsListViewItem *halted = nullptr;
    const qint64 now = MEvents::key(_battle->currentTime());
    for (const auto &entry : list) {
        MEvent *event = entry.second.get();
        MEventsListViewItem *item = row(done);
        if (!item || item->event() != event) {
            fresh << new MEventsListViewItem(event);
            continue;
        }
        if (item->armed() && !(event->flags() & MEvent::StopMark)) {
            // The battle took the mark off: it halted in front of this event, which is
            // the first due one.
            item->setArmed(false);
            if (done == 0 && fresh.isEmpty() && entry.first <= now)
                halted = item;
        }
        insertFresh();
        ++done;
    }
    insertFresh();
    if (halted)
        stopInFrontOf(halted);
}

bool MEventsListView::hasArmedRows() const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (row(i)->armed())
            return true;
    return false;
}

void MEventsListView::slotBattleInfoChanged(const BattleInfo &)
{
    // Hidden, the rows wait for the next show; a mark still out is watched all the same.
    if (isVisible() || hasArmedRows())
        sync();
    else
        _stale = true;
}

void MEventsListView::showEvent(QShowEvent *event)
{
    if (_stale)
        sync();
    QTreeWidget::showEvent(event);
}

void MEventsListView::stopInFrontOf(MEventsListViewItem *item)
{
    scrollToItem(item);
    MEnvironment::current().log(tr("The clock stops in front of the event of %1: %2")
                                    .arg(item->text(DateColumn), item->text(DescriptionColumn)));
    // The battle is in the middle of its step: it pauses once the step is done, so
    // that its observers see the step completed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_battle && _battle->info().runState == BattleInfo::Running)
                _battle->slotPause();
        },
        Qt::QueuedConnection);
}

QList<MEventsListViewItem *> MEventsListView::selectedRows()
{
    // After the sync every row stands for a pending event: its event may be reached.
    sync();
    QList<MEventsListViewItem *> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (row(i)->isSelected())
            rows << row(i);
    return rows;
}

void MEventsListView::setAskOnSelection()
{
    for (MEventsListViewItem *item : selectedRows()) {
        MEvent *event = item->_event;
        event->setFlags(event->flags() | MEvent::StopMark);
        item->setAsked(true);
        item->setArmed(true);
    }
}

void MEventsListView::setExecuteOnSelection()
{
    for (MEventsListViewItem *item : selectedRows()) {
        MEvent *event = item->_event;
        event->setFlags(event->flags() & ~MEvent::StopMark);
        item->setAsked(false);
        item->setArmed(false);
    }
}

void MEventsListView::setRemoveOnSelection()
{
    const QList<MEventsListViewItem *> rows = selectedRows();
    if (rows.isEmpty() || !_battle)
        return;
    // In list order, each is found at the front of what is left; the rows then go
    // with the sync, which never follows the address of an event that is gone.
    MEvents *events = _battle->events();
    for (MEventsListViewItem *item : rows)
        events->remove(item->event());
    _battle->setModified(true);
    sync();
}
