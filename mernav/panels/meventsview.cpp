/*
 * Builds the dock around the list of pending events and its row of action buttons. The constructor
 * makes the list first and then the buttons from a table, with each click going straight to a slot
 * of the list, so the dock keeps no event logic of its own. The film variant builds the same dock
 * and then hides the buttons, which it finds by name.
 */
#include "mernav/panels/meventsview.h"

#include "mernav/panels/meventsviewlist.h"
#include "mernav/storage/mimages.h"

#include <QBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

MEventsView::MEventsView(Battle *battle, QWidget *parent, const QString &name) : QDockWidget(parent)
{
    setObjectName(name);
    setWindowTitle(tr("Events"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setWhatsThis(tr("<b>%1</b><br><br>The events still to come, in the order of their "
                    "dates. Select events and press <b>%2</b>: the clock stops in front of "
                    "each of them. <b>%3</b> lets them run again, <b>%4</b> takes them out "
                    "of the battle.")
                     .arg(tr("Events"), tr("Ask"), tr("Execute"), tr("Remove")));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("eventsviewcentral"));
    auto *box = new QVBoxLayout(central);
    box->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    box->addLayout(buttons);
    // Must exist before the loop below, which connects the buttons to it.
    _list = new MEventsListView(battle, central, QStringLiteral("eventslistview"));
    box->addWidget(_list);

    // One row of the button table: the object name is what button() later searches for, and the
    // slot is called on the list.
    struct Button
    {
        const char *name;
        QString text;
        const char *picture;
        void (MEventsListView::*slot)();
    };
    const Button table[] = {
        {"executebutton", tr("Execute"), "execute.png", &MEventsListView::setExecuteOnSelection},
        {"askbutton", tr("Ask"), "ask.png", &MEventsListView::setAskOnSelection},
        {"removebutton", tr("Remove"), "remove.png", &MEventsListView::setRemoveOnSelection},
    };
    for (const Button &entry : table) {
        auto *tool = new QToolButton(central);
        tool->setObjectName(QLatin1String(entry.name));
        tool->setText(entry.text);
        tool->setToolTip(entry.text);
        tool->setIcon(QIcon(QPixmap::fromImage(MImages::image(QLatin1String(entry.picture)))));
        tool->setIconSize(QSize(16, 16));
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setAutoRaise(true);
        connect(tool, &QToolButton::clicked, _list, entry.slot);
        buttons->addWidget(tool);
    }
    // The stretch takes the spare width, so the buttons stay together on the left.
    buttons->addStretch(10);
    setWidget(central);
}

MEventsView::~MEventsView() = default;

QToolButton *MEventsView::button(const QString &name) const
{
    // The search goes down the whole subtree, as the buttons are children of the central widget
    // and not of the dock. Null when no button has the name.
    return findChild<QToolButton *>(name);
}

MEventsViewPlay::MEventsViewPlay(Battle *battle, QWidget *parent, const QString &name)
    : MEventsView(battle, parent, name)
{
    // The base constructor has already made the buttons, so they are hidden here. The names must
    // match those in its table; one that is not found is skipped.
    for (const char *buttonName : {"askbutton", "executebutton", "removebutton"})
        if (QToolButton *tool = button(QLatin1String(buttonName)))
            tool->hide();
}
