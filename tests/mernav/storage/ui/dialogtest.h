#pragma once

// Shared set-up of the scenario dialog tests: an isolated program folder whose data
// and save folders hold copies of small fixture scenarios, settings of this run's own,
// and a recorder that answers every modal box.

#include "mernav/shell/mdialogs.h"

#include "testutils.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>

namespace dialogtest {

// Copies every file of a fixture folder into a folder of the program folder.
inline void copyFixtures(const testutils::IsolatedEnvironment &environment,
                         const QString &fixtureFolder, const QString &target)
{
    const QDir source(testutils::fixture(fixtureFolder));
    QDir().mkpath(environment.path(target));
    for (const QString &name : source.entryList(QDir::Files))
        environment.write(target + QLatin1Char('/') + name,
                          testutils::readFile(source.filePath(name)));
}

// Settings of the program, redirected by the test mode into this run's home.
inline QSettings settings()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}

// Answers the modal boxes in the order given (then with the fallback) and keeps what
// was asked.
class Answers
{
public:
    struct Asked
    {
        MDialogs::Kind kind;
        QString caption;
        QString text;
    };

    explicit Answers(QList<int> buttons = {}, int fallback = QMessageBox::No)
        : _buttons(std::move(buttons)), _fallback(fallback)
    {
        MDialogs::setHook([this](const MDialogs::Request &request) {
            asked.append({request.kind, request.caption, request.text});
            MDialogs::Answer answer;
            answer.button = _buttons.isEmpty() ? _fallback : _buttons.takeFirst();
            return answer;
        });
    }
    ~Answers() { MDialogs::setHook({}); }
    Answers(const Answers &) = delete;
    Answers &operator=(const Answers &) = delete;

    QStringList captions() const
    {
        QStringList result;
        for (const Asked &one : asked)
            result.append(one.caption);
        return result;
    }

    QList<Asked> asked;

private:
    QList<int> _buttons;
    int _fallback;
};

// Points HOME at a folder of this run before anything reads the settings, so that the
// settings of the test mode are not shared with other test runs.
class Home
{
public:
    Home()
    {
        qputenv("HOME", folder.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toUtf8());
    }
    QTemporaryDir folder;
};

} // namespace dialogtest
