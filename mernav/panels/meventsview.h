#pragma once

#include <QDockWidget>
#include <QString>

class Battle;
class MEventsListView;
class QToolButton;

// The "Events" dock: the battle's pending events, with the buttons that put the stop
// mark on the chosen ones ("Ask"), take it off again ("Execute") and strike them off
// the list ("Remove").
class MEventsView : public QDockWidget
{
    Q_OBJECT

public:
    MEventsView(Battle *battle, QWidget *parent, const QString &name);
    ~MEventsView() override;

    MEventsListView *list() const { return _list; }

protected:
    QToolButton *button(const QString &name) const;

private:
    MEventsListView *_list = nullptr;
};

// Film mode's events panel: the rows only; a film changes nothing.
class MEventsViewPlay : public MEventsView
{
    Q_OBJECT

public:
    MEventsViewPlay(Battle *battle, QWidget *parent, const QString &name);
};
