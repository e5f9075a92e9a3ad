/*
 * Puts the move control panel into a dock window and hands it the active object on each selection
 * change; turning the entries into orders is left to the panel.
 */
#include "mernav/model/ui/mcontrolmoveview.h"

#include "mernav/model/ui/mcontrolmove.h"
#include "mernav/shell/muistate.h"

#include <QCoreApplication>

MControlMoveView::MControlMoveView(BattleObserver *observer, QWidget *parent, const QString &name)
    : QDockWidget(parent)
{
    setObjectName(name);
    const QString caption = tr("Move Control");
    setWindowTitle(caption);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    // The second name is looked up in the MGroupView context, the one that dock's own title is
    // translated in, so both read alike in every language.
    setWhatsThis(
        tr("<b>%1</b><br><br>Use this window to send commands to the active ship or to the active "
           "group. The active object is highlighted with <b><font color=green>green</font></b> "
           "in the <b>%2</b> window. Specify the angle to turn (<b>not</b> the final course) and "
           "the new speed. For the group the turn type is also available: 'simulteneous' or 'in "
           "succession'. Negative values of the turn angle means turn to the left (to port), "
           "positive ones - to the right (to starboard)")
            .arg(caption, QCoreApplication::translate("MGroupView", "Ships tree")));
    _controlMove = new MControlMove(observer, this, QStringLiteral("controlmove"));
    setWidget(_controlMove);
}

MControlMoveView::~MControlMoveView() = default;

void MControlMoveView::slotSelectionChanged(const MUiSelectionInfo &info)
{
    // Only the active object is passed on; the other selected objects do not reach the panel.
    _controlMove->setActiveObject(info.activeObject);
}
