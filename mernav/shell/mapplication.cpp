#include "mernav/shell/mapplication.h"

#include "mernav/model/battle.h"
#include "mernav/shell/mappstate.h"
#include "mernav/shell/mballonhelp.h"
#include "mernav/shell/mcommandline.h"
#include "mernav/shell/mfactory.h"
#include "mernav/shell/mhelp.h"
#include "mernav/shell/mhelpwindow.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mimages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QSettings>
#include <QSplashScreen>
#include <QTextStream>
#include <QTimerEvent>
#include <QTranslator>
#include <QUrl>
#include <QWhatsThis>

#include <utility>

namespace {
MApplication *theApplication = nullptr;
MApplication::UrlOpener urlOpener;

// MERNAV_LOG_FILE names a file that gets every log line too: the panel keeps only the
// last lines, and a copy started from the menu has no console.
void appendToLogFile(const QString &line)
{
    QFile file(qEnvironmentVariable("MERNAV_LOG_FILE"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}
} // namespace

MApplication::MApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    if (!qEnvironmentVariableIsEmpty("MERNAV_LOG_FILE"))
        connect(this, &MApplication::logMessage, this, &appendToLogFile);
    MEnvironment::installMessageHandler();
    loadTranslators();
    showSplash();

    theApplication = this;
    MEnvironment::install(this);

    _settings = new QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
    _ballonHelp = std::make_unique<BallonHelp>();
    BallonHelp::install(_ballonHelp.get());
    _displayUnits = std::make_unique<MDisplayUnits>(MDisplayUnits::read(*_settings));
    MDisplayUnits::install(_displayUnits.get());

    _dataDir = MEnvironment::dataDir();
    _saveDir = MEnvironment::saveDir();
    // The selection lists the save folder from the start; a first run has none yet.
    QDir().mkpath(_saveDir);

    _mainWindow = new MMainWindow();
    connect(this, &MApplication::newScenario, _mainWindow, &MMainWindow::newScenario);
    connect(this, &MApplication::logMessage, _mainWindow, &MMainWindow::log);
    connect(this, &MApplication::modeChanged, _mainWindow, &MMainWindow::slotModeChanged);
    connect(this, &QCoreApplication::aboutToQuit, _mainWindow, &MMainWindow::slotSaveSettings);
    _mainWindow->show();
    connect(this, &QGuiApplication::lastWindowClosed, this, &QCoreApplication::quit);

    setMode(Undefined, MScenarioStart());

    _newScenarioTimer = startTimer(0);
    _splashTimer = startTimer(500);

    _assistant = new MHelpViewer(programDir(), this, QStringLiteral("assistant"));
    _assistant->setArguments(
        {QStringLiteral("-server "), QStringLiteral("-profile"),
         programDir() + QStringLiteral("/doc") + QDir::separator() + QStringLiteral("mernav.adp")});
}

MApplication::~MApplication()
{
    // Everything that points at the battle goes before it.
    if (hasBattle())
        emit aboutToQuitBattle();
    // A hint still open goes first; what the window says while it goes reaches no log,
    // which goes with it.
    QWhatsThis::hideText();
    if (_mainWindow)
        disconnect(this, nullptr, _mainWindow.data(), nullptr);
    delete _mainWindow.data();
    delete _progressDialog.data();
    _factory.reset();
    _quitting = true;
    _appState.reset();
    delete _settings;
    _settings = nullptr;
    MDisplayUnits::install(nullptr);
    _displayUnits.reset();
    for (const auto &entry : _helpPages)
        disconnect(entry.second.watch);
    _helpPages.clear();
    BallonHelp::install(nullptr);
    _ballonHelp.reset();
    delete _splash;
    _splash = nullptr;
    if (theApplication == this)
        theApplication = nullptr;
    MEnvironment::install(nullptr);
    qInstallMessageHandler(nullptr);
}

MApplication *MApplication::instance()
{
    return theApplication;
}

Battle *MApplication::battle() const
{
    if (!_appState) {
        if (!_quitting)
            qWarning("ASSERT: \"%s\" in %s (%d)", "_appState != 0", __FILE__, __LINE__);
        return MEnvironment::battle();
    }
    if (Battle *battle = _appState->battle())
        return battle;
    // Undefined has none, also while the previous mode's battle waits to go.
    if (_appState->mode() == Undefined)
        return nullptr;
    // While a mode state loads, the battle being built is the current one.
    return MEnvironment::battle();
}

QProgressDialog *MApplication::progressDialog() const
{
    return _progressDialog.data();
}

MMainWindow *MApplication::mainWindow() const
{
    return _mainWindow.data();
}

bool MApplication::hasBattle() const
{
    return _appState && _appState->battle();
}

MAppModes MApplication::mode() const
{
    return _appState ? _appState->mode() : Undefined;
}

MAppModes MApplication::modeOf(int value)
{
    switch (value) {
    case Play:
        return Play;
    case Edit:
        return Edit;
    case Game:
        return Game;
    default:
        return Undefined;
    }
}

void MApplication::loadTranslators()
{
    const QString folder = programDir();
    QString locale;
    QFile file(folder + QStringLiteral("/locale"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        locale = QTextStream(&file).readLine().trimmed();
    else if (!file.exists())
        // Without the file the desktop's language decides ("ru_RU" finds mernav_ru); a file
        // that says "en", or nothing, keeps the English texts.
        locale = QLocale::system().name();
    for (const QString &prefix : {QStringLiteral("qt_"), QStringLiteral("mernav_")}) {
        auto *translator = new QTranslator(this);
        // A missing translation leaves the texts as they are.
        if (translator->load(prefix + locale, folder) && installTranslator(translator)) {
            _translators.push_back(translator);
        } else {
            delete translator;
        }
    }
}

void MApplication::showSplash()
{
    const QImage image = MImages::image(QStringLiteral("splash.jpg"));
    // Without its picture the program starts just the same.
    if (image.isNull())
        return;
    _splash = new QSplashScreen(QPixmap::fromImage(image));
    _splash->setObjectName(QStringLiteral("splash"));
    _splash->showMessage(tr("Mernav v. %1").arg(version()), Qt::AlignHCenter | Qt::AlignBottom,
                         Qt::red);
    _splash->show();
}

QString MApplication::version()
{
    return QStringLiteral(MERNAV_VERSION);
}

void MApplication::setUrlOpener(UrlOpener opener)
{
    urlOpener = std::move(opener);
}

void MApplication::registerHelpPage(QWidget *widget, const QString &page)
{
    if (!widget || _helpPages.count(widget) > 0)
        return;
    _helpPages[widget] = {page, connect(widget, &QObject::destroyed, this,
                                        [this, widget] { _helpPages.erase(widget); })};
}

void MApplication::unregisterHelpPage(QWidget *widget)
{
    const auto found = _helpPages.find(widget);
    if (found == _helpPages.end())
        return;
    disconnect(found->second.watch);
    _helpPages.erase(found);
}

QString MApplication::helpPage(const QWidget *widget) const
{
    const auto found = _helpPages.find(widget);
    return found == _helpPages.end() ? QString() : found->second.page;
}

void MApplication::showHelp(QWidget *widget)
{
    const QString page = helpPage(widget);
    if (!page.isEmpty()) {
        // A page that does not exist goes to the desktop all the same: it says so. A
        // desktop that cannot open it at all says nothing, so we do.
        const QUrl url = QUrl::fromLocalFile(page);
        if (!(urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url)))
            log(tr("The help page '%1' could not be opened").arg(page));
        return;
    }
    _assistant->showPage(programDir() + QStringLiteral("/doc/index.html"),
                         widget ? widget : _mainWindow.data());
}

void MHelp::registerPage(QWidget *dialog, const QString &page)
{
    if (MApplication *application = MApplication::instance())
        application->registerHelpPage(dialog, application->absolutePath(page));
}

void MHelp::unregisterPage(QWidget *dialog)
{
    if (MApplication *application = MApplication::instance())
        application->unregisterHelpPage(dialog);
}

void MHelp::show(QWidget *dialog)
{
    if (MApplication *application = MApplication::instance())
        application->showHelp(dialog);
}

void MApplication::log(const QString &line)
{
    emit logMessage(line);
}

bool MApplication::showsProgress() const
{
    return !_progressDialog.isNull();
}

void MApplication::setProgress(int value, const QString &label)
{
    if (!_progressDialog)
        return;
    emit progressChanged(value, label);
    if (_progressDialog->wasCanceled())
        M_THROW(MConfigException, tr("Scenario load process canceled by user"));
    _progressDialog->setValue(value);
    if (!label.isEmpty())
        _progressDialog->setLabelText(label);
    processEvents();
}

bool MApplication::event(QEvent *event)
{
    if (event->type() == MChangeModeEvent::EventType) {
        auto *change = static_cast<MChangeModeEvent *>(event);
        // A change requested from inside another one's event passes waits its turn.
        if (_changing) {
            _pending.push_back({change->mode(), change->scenario()});
            return true;
        }
        changeMode(change->mode(), change->scenario());
        while (!_pending.empty()) {
            const PendingChange next = _pending.front();
            _pending.erase(_pending.begin());
            changeMode(next.mode, next.scenario);
        }
        return true;
    }
    return QApplication::event(event);
}

void MApplication::changeMode(MAppModes mode, const MScenarioStart &scenario)
{
    _changing = true;
    delete _progressDialog.data();
    _progressDialog =
        new QProgressDialog(tr("Previous scenario cleanup..."), tr("Cancel"), 0, 100, _mainWindow,
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    _progressDialog->setObjectName(QStringLiteral("progressDialog"));
    _progressDialog->setModal(true);
    _progressDialog->setAutoReset(false);
    _progressDialog->setAutoClose(false);
    // Shown from the first step: most loads take less than the default delay.
    _progressDialog->setMinimumDuration(0);
    _progressDialog->setWindowTitle(tr("Loading..."));
    _progressDialog->setValue(0);

    try {
        if (hasBattle())
            emit aboutToQuitBattle();
        setProgress(1, tr("Reseting the environment..."));
        setMode(mode, scenario);
    } catch (const MException &e) {
        // Cancelled before the old mode was gone: it goes all the same.
        emit logMessage(e.message());
        setMode(Undefined, MScenarioStart());
    }

    delete _progressDialog.data();
    _progressDialog = nullptr;
    _changing = false;
}

void MApplication::fallBackToUndefined()
{
    _factory.reset(MFactory::createFactory(Undefined));
    // The new state is in place before the old one and its battle go, so that
    // whoever asks for the battle meanwhile finds a state.
    _appState.reset(_factory->createAppState());
}

void MApplication::setMode(MAppModes mode, const MScenarioStart &scenario)
{
    mode = modeOf(mode);
    if (mode != Undefined) {
        setMode(Undefined, scenario);
        // The old mode's views and window state are gone before the new battle comes.
        sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents();
    }

    // The old state and its battle outlive modeChanged: the window tears down its
    // views, which still point at that battle, before the battle goes.
    std::unique_ptr<MAppState> previous = std::move(_appState);
    const MAppModes oldMode = previous ? previous->mode() : Undefined;
    if (!_factory || oldMode != mode)
        _factory.reset(MFactory::createFactory(mode));
    _appState.reset(_factory->createAppState());

    try {
        _appState->init(scenario);
        if (_appState->mode() != Undefined)
            setProgress(80, tr("User interface initialization..."));
    } catch (const MException &e) {
        emit logMessage(e.message());
        fallBackToUndefined();
    } catch (...) {
        emit logMessage(tr("Unknown error loading scenario '%1'").arg(scenario.fileName));
        fallBackToUndefined();
    }

    if (_appState->mode() != Undefined && _progressDialog)
        _progressDialog->setCancelButtonText(QString());

    const MAppModes newMode = _appState->mode();
    try {
        emit modeChanged(oldMode, newMode);
    } catch (const MException &e) {
        // The window could not show the battle (a chart it cannot draw): the program
        // goes on without it, as after a failed load.
        if (newMode == Undefined)
            throw;
        emit logMessage(e.message());
        fallBackToUndefined();
        emit modeChanged(newMode, Undefined);
    }
    previous.reset();
}

void MApplication::openStartFile()
{
    const QString file = std::exchange(_startFile, QString());
    const MAppModes mode = MCommandLine::lastChosenMode(*_settings);
    try {
        MChangeModeEvent change(MCommandLine::start(file, mode, _saveDir), mode);
        sendEvent(this, &change);
    } catch (const MException &e) {
        emit logMessage(e.message());
    }
    // A failed load has said why; the user picks another scenario.
    if (this->mode() == Undefined) {
        emit newScenario();
        return;
    }
    emit logMessage(tr("Scenario '%1' opened").arg(file));
}

void MApplication::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == _newScenarioTimer) {
        killTimer(_newScenarioTimer);
        _newScenarioTimer = 0;
        if (_startFile.isEmpty())
            emit newScenario();
        else
            openStartFile();
        return;
    }
    if (event->timerId() == _splashTimer) {
        killTimer(_splashTimer);
        _splashTimer = 0;
        if (_splash) {
            _splash->finish(_mainWindow);
            delete _splash;
            _splash = nullptr;
        }
        return;
    }
    QApplication::timerEvent(event);
}
