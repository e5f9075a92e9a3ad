#pragma once

#include "mernav/shell/mappmodes.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/storage/menvironment.h"

#include <QApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class Battle;
class BallonHelp;
class MAppState;
class MHelpViewer;
class MFactory;
class MMainWindow;
class QProgressDialog;
class QSettings;
class QSplashScreen;
class QTranslator;
class QUrl;
class QWidget;

// The one application object: settings, translations, splash screen, display units,
// the current mode's factory and state, and the progress dialog of a mode change. It
// is the environment the core asks for the program folder, the log, the progress and
// the current battle, and the only place where the mode changes.
class MApplication : public QApplication, public MEnvironment
{
    Q_OBJECT

public:
    MApplication(int &argc, char **argv);
    ~MApplication() override;

    // Null before construction and after destruction.
    static MApplication *instance();

    // The current mode's battle, or null in Undefined.
    Battle *battle() const override;
    bool hasBattle() const;
    QSettings *settings() const { return _settings; }
    QString dataDir() const { return _dataDir; }
    QString saveDir() const { return _saveDir; }
    MDisplayUnits &displayUnits() { return *_displayUnits; }
    MFactory *factory() const { return _factory.get(); }
    MAppState *appState() const { return _appState.get(); }
    QProgressDialog *progressDialog() const;
    MMainWindow *mainWindow() const;
    MAppModes mode() const;
    BallonHelp &ballonHelp() { return *_ballonHelp; }
    // The help-viewer client, "assistant".
    MHelpViewer *assistant() const { return _assistant; }

    // The program's version, as the build names it.
    static QString version();

    // A dialog's help page; a second page for the same dialog keeps the first. The entry
    // goes when the dialog does, whether it unregisters or not.
    void registerHelpPage(QWidget *widget, const QString &page);
    void unregisterHelpPage(QWidget *widget);
    QString helpPage(const QWidget *widget) const;
    // The widget's page with the desktop's handler for it; without a widget or a page the
    // manual's index (doc/index.html of the program folder) in our help window.
    void showHelp(QWidget *widget = nullptr);
    // How a page reaches the desktop; tests put their own in (empty: the desktop's).
    using UrlOpener = std::function<bool(const QUrl &url)>;
    static void setUrlOpener(UrlOpener opener);

    // Empty names are refused with the warning "Empty file name requested".
    QString absolutePath(const QString &name) const { return MEnvironment::absolutePath(name); }
    QString relativePath(const QString &path) const { return MEnvironment::relativePath(path); }

    // While a mode change runs: throws MConfigException once the user cancelled.
    void setProgress(int value, const QString &label) override;
    bool showsProgress() const override;

    // Tears the current mode down and builds the requested one; a load that fails
    // leaves the program in Undefined with one log line.
    void setMode(MAppModes mode, const MScenarioStart &scenario);

    // The scenario header to open when the event loop starts, in the mode last chosen in
    // the selection dialog, instead of asking for one. A file that cannot be opened is
    // reported in the log and the selection dialog comes as without it.
    void openAtStart(const QString &file) { _startFile = file; }

    // The factory of a mode value; anything outside Play..Game gives Undefined's.
    static MAppModes modeOf(int value);

    bool event(QEvent *event) override;

public slots:
    // Re-emitted as logMessage; the core's log lines come here too.
    void log(const QString &line) override;

signals:
    void newScenario();
    void aboutToQuitBattle();
    void modeChanged(MAppModes oldMode, MAppModes newMode);
    void logMessage(const QString &text);
    // Every progress step of a mode change, before the cancel is looked at.
    void progressChanged(int value, const QString &label);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void loadTranslators();
    void showSplash();
    // Runs a posted mode change with its progress dialog.
    void changeMode(MAppModes mode, const MScenarioStart &scenario);
    void fallBackToUndefined();
    void openStartFile();

    QSettings *_settings = nullptr;
    int _newScenarioTimer = 0;
    int _splashTimer = 0;
    QString _dataDir;
    QString _saveDir;
    QString _startFile;
    // The state goes before its factory's products' owner, the window, is gone.
    std::unique_ptr<MAppState> _appState;
    std::unique_ptr<MFactory> _factory;
    std::unique_ptr<MDisplayUnits> _displayUnits;
    std::unique_ptr<BallonHelp> _ballonHelp;
    struct HelpPage
    {
        QString page;
        QMetaObject::Connection watch; // the entry goes with its widget
    };
    std::map<const QWidget *, HelpPage> _helpPages;
    MHelpViewer *_assistant = nullptr;
    QSplashScreen *_splash = nullptr;
    QPointer<QProgressDialog> _progressDialog;
    QPointer<MMainWindow> _mainWindow;
    std::vector<QTranslator *> _translators;
    bool _changing = false;
    bool _quitting = false;
    struct PendingChange
    {
        MAppModes mode;
        MScenarioStart scenario;
    };
    std::vector<PendingChange> _pending;
};
