#pragma once

#include <QString>

class Battle;

// What the core asks of "the application": the program folder, the log, the
// progress display and the current battle. The GUI installs its own instance;
// headless runs and tests use the default one or one of their own.
class MEnvironment
{
public:
    MEnvironment();
    virtual ~MEnvironment();

    // Folder of the executable; MERNAV_HOME replaces it when set.
    virtual QString programDir() const;
    // Program folder + "/data" and the save folder ("save" beside it, or the user's
    // data location when the program folder cannot be written or holds the file
    // "installed" that the install puts there).
    QString dataDir() const;
    QString saveDir() const;

    // Relative names are taken relative to the program folder.
    QString absolutePath(const QString &name) const;
    // Paths inside the program folder lose the folder and one separator.
    QString relativePath(const QString &path) const;

    virtual void log(const QString &line);
    // May throw MConfigException when the user cancelled.
    virtual void setProgress(int value, const QString &label);
    virtual bool showsProgress() const;

    virtual Battle *battle() const;
    void setBattle(Battle *battle);

    static MEnvironment &current();
    // Not owned; null restores the default instance.
    static void install(MEnvironment *environment);

    // Routes qDebug/qWarning into current().log() as "Debug: ..."/"Warning: ..." lines.
    static void installMessageHandler();

private:
    Battle *_battle = nullptr;
};
