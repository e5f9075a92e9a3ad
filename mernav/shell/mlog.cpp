/*
 * Provides a dock with a read-only message log that stays out of the keyboard focus. logText
 * escapes each message, appends it and scrolls to the end, while MLogText replaces the mouse
 * handling of the text box so that a click only posts a focus event to the active window.
 */
#include "mernav/shell/mlog.h"

#include "mernav/shell/mmainwindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

MLogText::MLogText(QWidget *parent) : QPlainTextEdit(parent) {}

QMenu *MLogText::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    menu->addAction(tr("Crear all"), this, &QPlainTextEdit::clear);
    return menu;
}

QSize MLogText::sizeHint() const
{
    // Asks for a height of six text lines and keeps the standard width.
    return QSize(QPlainTextEdit::sizeHint().width(), 6 * fontMetrics().lineSpacing());
}

void MLogText::mousePressEvent(QMouseEvent *event)
{
    // No cursor, no selection: the press only sends the focus back to the map.
    event->accept();
    if (QWidget *window = QApplication::activeWindow())
        QCoreApplication::postEvent(window, new MFocusEvent);
}

void MLogText::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void MLogText::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    // popup() returns at once, so the menu cannot be deleted here and has to delete itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

MLog::MLog(QWidget *parent, const QString &name) : QDockWidget(parent), _text(new MLogText(this))
{
    setObjectName(name);
    _text->setObjectName(QStringLiteral("logtext"));
    _text->setReadOnly(true);
    // Beyond this count the oldest lines are dropped.
    _text->setMaximumBlockCount(MaximumLines);
    _text->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    setWidget(_text);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setWindowTitle(tr("Log"));
    setWhatsThis(tr("<b>%1</b><br><br>General message window. This window is used to inform "
                    "player about non-standard situations and main scenario events")
                     .arg(tr("Log")));
}

void MLog::logText(const QString &text)
{
    QString line = text;
    // The ampersand goes first; replaced later, it would also change those that the next two steps
    // put in.
    line.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    line.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    line.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // Spaces as they are: a message is shown as it was written.
    _text->appendHtml(QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(line));
    _text->verticalScrollBar()->setValue(_text->verticalScrollBar()->maximum());
}
