#pragma once

#include "mernav/model/battle.h"

#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class MEvent;
class MEventsListView;

// One row: one pending event of the battle. The event belongs to the battle's event
// list, which deletes it once it has run, so the row keeps what it showed of it and
// only the list view, having found the event still pending, touches it.
class MEventsListViewItem : public QTreeWidgetItem
{
public:
    // Placed after `after`, or first when that is null.
    MEventsListViewItem(MEventsListView *list, QTreeWidgetItem *after, MEvent *event);
    // Not placed yet: the list inserts it.
    explicit MEventsListViewItem(MEvent *event);

    // Who the row stands for; an address compared, never followed by the row.
    const MEvent *event() const { return _event; }
    // Whether `event` is the very event of this row: the same address alone is not
    // enough, a new event may be given the memory of one that ran.
    bool standsFor(const MEvent &event) const;

    // The stop mark was set from the panel: the row shows the "Ask" picture until
    // "Execute" is pressed on it.
    bool asked() const { return _asked; }
    void setAsked(bool asked);
    // The event carries the mark this row put on it (the battle takes it off when it
    // halts in front of the event).
    bool armed() const { return _armed; }
    void setArmed(bool armed) { _armed = armed; }

private:
    friend class MEventsListView;

    // The texts of the row and what it knows its event by.
    void describe();

    MEvent *_event;
    qint64 _key = 0;
    QString _objectName;
    QString _typeName;
    bool _asked = false;
    bool _armed = false;
};

// The battle's pending events in list order, kept in step with the event list: rows of
// events that ran or were removed go, rows of new events come, the others stay with
// their selection. A row marked with "Ask" halts the clock in front of its event.
class MEventsListView : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column { ActionColumn = 0, DateColumn, ObjectColumn, DescriptionColumn };

    MEventsListView(Battle *battle, QWidget *parent, const QString &name);
    ~MEventsListView() override;

    Battle *battle() const { return _battle; }
    MEventsListViewItem *row(int index) const;
    // Brings the rows in step with the event list now.
    void sync();

public slots:
    // Sets the stop mark on the selected rows' events.
    void setAskOnSelection();
    // Takes the stop mark off the selected rows' events again.
    void setExecuteOnSelection();
    // Deletes the selected rows' events from the battle; the battle is modified.
    void setRemoveOnSelection();

    void slotBattleInfoChanged(const BattleInfo &info);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The selected rows, after a sync: each stands for a pending event.
    QList<MEventsListViewItem *> selectedRows();
    bool hasArmedRows() const;
    // The battle halted in front of the row's event: a running clock waits there.
    void stopInFrontOf(MEventsListViewItem *item);

    QPointer<Battle> _battle;
    // Rows follow the list only while shown, or while a mark of theirs is out.
    bool _stale = false;
};
