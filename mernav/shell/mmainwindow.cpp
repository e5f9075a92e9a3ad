/*
 * Runs the top-level window: it restores and stores the geometry, keeps the log dock and owns one
 * state object that fills the rest. On a mode change the old state goes before the factory builds
 * the next, since both work on the same menus, docks and central widget. Closing asks the state
 * first and deletes it while the window is still whole. Keyboard focus is passed to the map, which
 * the state registers as the window's focus proxy.
 */
#include "mernav/shell/mmainwindow.h"

#include "mernav/shell/mapplication.h"
#include "mernav/shell/mfactory.h"
#include "mernav/shell/mlog.h"
#include "mernav/shell/mmainwindowstate.h"
#include "mernav/storage/mimages.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QSettings>

namespace {
QSettings settingsStore()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}
} // namespace

MMainWindow::MMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mmainwindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Mernav"));
    setWindowIcon(QPixmap::fromImage(MImages::image(QStringLiteral("mernav.png"))));
    setDockNestingEnabled(true);

    _log = new MLog(this, QStringLiteral("log"));
    addDockWidget(Qt::BottomDockWidgetArea, _log);
    _log->setAllowedAreas(Qt::BottomDockWidgetArea);
    connect(this, &MMainWindow::log, this, &MMainWindow::slotLog);

    // The stored size is applied after the minimum, so 800x600 is what a first run gets.
    resize(minimumSizeHint().expandedTo(QSize(600, 531)));
    QSettings settings = settingsStore();
    settings.beginGroup(QStringLiteral("MainWindow"));
    const int width = settings.value(QStringLiteral("Size/Width"), 800).toInt();
    const int height = settings.value(QStringLiteral("Size/Height"), 600).toInt();
    const int x = settings.value(QStringLiteral("Pos/X"), 0).toInt();
    const int y = settings.value(QStringLiteral("Pos/Y"), 0).toInt();
    settings.endGroup();
    resize(width, height);
    move(x, y);
}

MMainWindow::~MMainWindow()
{
    slotSaveSettings();
    // Has to happen before the base destructor runs: the state's own destructor still clears this
    // window's status bar, menus and docks.
    delete _state;
    _state = nullptr;
}

void MMainWindow::slotModeChanged(const MAppModes, const MAppModes)
{
    delete _state;
    _state = nullptr;
    MApplication *application = MApplication::instance();
    _state = application->factory()->createMainWindowState(application->battle(), this);
    _log->setWindowTitle(MLog::tr("Log"));
}

void MMainWindow::slotLog(const QString &text)
{
    _log->logText(text);
}

void MMainWindow::slotSaveSettings()
{
    QSettings settings = settingsStore();
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue(QStringLiteral("Pos/X"), pos().x());
    settings.setValue(QStringLiteral("Pos/Y"), pos().y());
    settings.setValue(QStringLiteral("Size/Width"), width());
    settings.setValue(QStringLiteral("Size/Height"), height());
    settings.endGroup();
}

void MMainWindow::closeEvent(QCloseEvent *event)
{
    // A refusal keeps both the window and its state. With no state there is nothing to ask.
    if (_state && !_state->canClose()) {
        event->ignore();
        return;
    }
    delete _state;
    // Nulled because the destructor deletes the state once more; deleting null does nothing.
    _state = nullptr;
    event->accept();
}

void MMainWindow::mousePressEvent(QMouseEvent *event)
{
    focusMap();
    QMainWindow::mousePressEvent(event);
}

void MMainWindow::customEvent(QEvent *event)
{
    if (event->type() == MFocusEvent::EventType) {
        focusMap();
        return;
    }
    QMainWindow::customEvent(event);
}

void MMainWindow::focusMap()
{
    // The proxy is null while no map is shown, and the focus then stays where it is.
    if (QWidget *map = focusProxy())
        map->setFocus(Qt::OtherFocusReason);
}
