// The install as a user gets it: cmake --install lays the program folder and the desktop's
// files out under a prefix, the installed program opens the scenario named on its command
// line, and the desktop entry, the metainfo and the Debian package pass their checkers.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <unistd.h>

namespace {
// Outcome of one finished child process. exitCode stays -1 when the program did not start or
// crashed, so a check against 0 fails, and output then holds the error text instead of what the
// program printed.
struct Run
{
    int exitCode = -1;
    QString output; // standard output and error
};

// Blocks until the program ends, with no time limit, so a slow package build is not cut short. An
// empty workingDir leaves the child in the test's own folder.
Run run(const QString &program, const QStringList &arguments, const QString &workingDir = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    Run result;
    // A program that cannot start makes the wait return false, but a crash counts as finished, so
    // the exit status is asked as well.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
        result.output = program + QStringLiteral(": ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// Gives an empty string for a file that cannot be opened. opensTheFileNamed relies on that while
// it polls a log the program may not have created yet.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Tells programs and libraries by their first four bytes, not by name or permissions. A shorter
// file yields fewer bytes and compares unequal.
bool isElf(const QString &path)
{
    QFile file(path);
    // The literal is split because E is a hex digit: written in one piece, the escape would
    // swallow it and become \x7fE.
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF");
}
} // namespace

// One install serves all the tests: initTestCase fills _prefix before the others run, and if it
// fails Qt Test skips them. The tests read that tree and leave it as it is, so they do not depend
// on each other.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void onlyTheProgramsAreInstalled();
    void programsFindTheirLibrary_data();
    void programsFindTheirLibrary();
    void opensTheFileNamed_data();
    void opensTheFileNamed();
    void desktopFilesPassTheirCheckers_data();
    void desktopFilesPassTheirCheckers();
    void debianPackage();

private:
    QString installed(const QString &relative) const { return _prefix.filePath(relative); }

    // A member, so the installed tree lasts through all the tests and is removed with the test
    // object.
    QTemporaryDir _prefix;
};

// The install step copies what is already built and compiles nothing, so the build folder has to
// be complete before this test starts.
void TestInstall::initTestCase()
{
    QVERIFY(_prefix.isValid());
    // --prefix replaces the configured prefix for this run, so the files land in the temporary
    // folder and need no special rights.
    const Run install = run(QStringLiteral(MERNAV_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(MERNAV_BUILD_DIR),
                             QStringLiteral("--prefix"), _prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

// An empty linkTarget or an iconSize of 0 switches that check off for the row, so a plain file is
// only looked for.
void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("linkTarget"); // a link's resolved target below the prefix
    QTest::addColumn<int>("iconSize");       // a picture's side in pixels

    QTest::newRow("command") << "bin/mernav"
                             << "lib/mernav/mernav" << 0;
    QTest::newRow("runner") << "bin/mernav-sim"
                            << "lib/mernav/mernav-sim" << 0;
    QTest::newRow("library") << "lib/mernav/libnavkin.so.1"
                             << "lib/mernav/libnavkin.so.1.0.0" << 0;
    QTest::newRow("scenario") << "lib/mernav/data/tsushima.xml" << QString() << 0;
    QTest::newRow("its chart") << "lib/mernav/data/tsushima/map.xml" << QString() << 0;
    QTest::newRow("ship classes") << "lib/mernav/common/japan.xml" << QString() << 0;
    QTest::newRow("installed mark") << "lib/mernav/installed" << QString() << 0;
    QTest::newRow("menu entry") << "share/applications/org.mernav.Mernav.desktop" << QString() << 0;
    QTest::newRow("metainfo") << "share/metainfo/org.mernav.Mernav.metainfo.xml" << QString() << 0;
    QTest::newRow("licence") << "share/doc/mernav/copyright" << QString() << 0;
    // arg() fills both %1 in the path at once: 48 gives share/icons/hicolor/48x48/apps/mernav.png,
    // which must then measure 48 by 48.
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/mernav.png").arg(size) << QString()
            << size;
}

void TestInstall::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, linkTarget);
    QFETCH(int, iconSize);
    const QFileInfo file(installed(path));
    // isFile() follows links, so a link whose target is absent already fails here.
    QVERIFY2(file.isFile(), qPrintable(path));
    if (!linkTarget.isEmpty()) {
        // Relative, so the same tree works under any prefix and inside the package.
        QVERIFY(file.isSymLink());
        // readlink writes no terminating zero. The zeroed buffer and the byte held back keep
        // target a proper string. QFileInfo would hand out the target as an absolute path and hide
        // whether the link is relative.
        char target[4096] = {};
        QVERIFY(::readlink(QFile::encodeName(file.filePath()).constData(), target,
                           sizeof target - 1) > 0);
        QVERIFY2(QDir::isRelativePath(QFile::decodeName(target)), target);
        // Both sides are resolved, so links in the temporary folder's own path cannot make equal
        // files look different.
        QCOMPARE(file.canonicalFilePath(), QFileInfo(installed(linkTarget)).canonicalFilePath());
    }
    if (iconSize > 0) {
        const QImage icon(file.filePath());
        // An image that cannot be read has size 0 by 0, so this also catches a broken picture.
        QCOMPARE(icon.size(), QSize(iconSize, iconSize));
        QVERIFY(icon.hasAlphaChannel());
    }
}

// Looks at the content of each file found in the tree, so an unwanted program is caught whatever
// its name or folder.
void TestInstall::onlyTheProgramsAreInstalled()
{
    // No benchmark, test program or build tool: the program folder holds what a user runs.
    QStringList programs;
    // Links are left out, otherwise bin/mernav and libnavkin.so.1 would list the same binaries a
    // second time.
    QDirIterator it(_prefix.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isElf(path))
            programs << QDir(_prefix.path()).relativeFilePath(path);
    }
    // The iterator promises no order, while the comparison below needs one.
    programs.sort();
    QCOMPARE(programs, (QStringList{QStringLiteral("lib/mernav/libnavkin.so.1.0.0"),
                                    QStringLiteral("lib/mernav/mernav"),
                                    QStringLiteral("lib/mernav/mernav-sim")}));
    // Nor the build's save folder with the battles saved while trying the build.
    QVERIFY(!QFileInfo::exists(installed(QStringLiteral("lib/mernav/save"))));
}

void TestInstall::programsFindTheirLibrary_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("mernav") << "lib/mernav/mernav";
    QTest::newRow("mernav-sim") << "lib/mernav/mernav-sim";
}

// Reads the dynamic section of the installed binary instead of starting it: a start on the build
// machine could succeed through a path that a user's machine lacks.
void TestInstall::programsFindTheirLibrary()
{
    QFETCH(QString, program);
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        QSKIP("readelf (Debian package binutils) is not installed");
    // The build's own path would find the library only while the build tree exists.
    const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), installed(program)});
    QCOMPARE(dynamic.exitCode, 0);
    // The loader replaces $ORIGIN with the program's own folder, where the library lies too. The
    // closing bracket makes it the sole entry of the path.
    QVERIFY2(dynamic.output.contains(QLatin1String("runpath: [$ORIGIN]")),
             qPrintable(dynamic.output));
    QVERIFY(!dynamic.output.contains(QLatin1String(MERNAV_BUILD_DIR)));
}

void TestInstall::opensTheFileNamed_data()
{
    QTest::addColumn<QString>("workingDir"); // <prefix>, <home> stand for the folders
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("expected"); // what the log tells

    // The name is relative to the working folder, and the log must show it made absolute.
    QTest::newRow("shipped scenario, relative name")
        << "<prefix>/lib/mernav/data"
        << "drill.xml" << QStringList{"Scenario '<prefix>/lib/mernav/data/drill.xml' opened"};
    QTest::newRow("missing file") << "<home>"
                                  << "nowhere.xml"
                                  << QStringList{"<home>/nowhere.xml", "does not exists"};
}

// Starts the program through its bin link with a fresh home, polls its log for the expected texts,
// then ends it and looks where the save folder was made.
void TestInstall::opensTheFileNamed()
{
    QFETCH(QString, workingDir);
    QFETCH(QString, argument);
    QFETCH(QStringList, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Takes its text by value because replace() changes the string in place. The home folder is
    // new for each row, so the table can hold only placeholders.
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("<prefix>"), _prefix.path())
            .replace(QStringLiteral("<home>"), home.path());
    };
    for (QString &part : expected)
        part = fill(part);
    const QString log = home.filePath(QStringLiteral("mernav.log"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values inherited from a developer's shell must not reach the program. LD_LIBRARY_PATH is
    // searched before the runpath, so it could hide a library the install fails to find.
    environment.remove(QStringLiteral("MERNAV_HOME"));
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    // The XDG folders are set as well as HOME, since inherited ones would take precedence over it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("MERNAV_LOG_FILE"), log);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setWorkingDirectory(fill(workingDir));
    program.start(installed(QStringLiteral("bin/mernav")), {argument});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    const auto logged = [&] {
        const QString text = readText(log);
        return std::all_of(expected.cbegin(), expected.cend(),
                           [&](const QString &part) { return text.contains(part); });
    };
    // However long the start takes here: the report comes, or the program ends without it.
    QTRY_VERIFY_WITH_TIMEOUT(logged() || program.state() == QProcess::NotRunning, 120000);
    const QString output = readText(log) + QString::fromLocal8Bit(program.readAll());
    QVERIFY2(program.state() == QProcess::Running, qPrintable(output));
    QVERIFY2(logged(), qPrintable(output));
    // The window stays: after a failure the selection dialog waits for the user.
    program.kill();
    // kill() only asks for the end. Waiting makes sure the process is gone before its home folder
    // is removed.
    program.waitForFinished();

    // An installed copy saves with the user, never into its own folder.
    QVERIFY(QFileInfo(home.filePath(QStringLiteral(".local/share/Mernav/mernav/save"))).isDir());
    QVERIFY(!QFileInfo::exists(installed(QStringLiteral("lib/mernav/save"))));
}

void TestInstall::desktopFilesPassTheirCheckers_data()
{
    QTest::addColumn<QString>("checker");
    QTest::addColumn<QStringList>("arguments"); // <prefix> stands for the install

    QTest::newRow("menu entry") << "desktop-file-validate"
                                << QStringList{
                                       "<prefix>/share/applications/org.mernav.Mernav.desktop"};
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{
                                     "validate", "--no-net", "--strict",
                                     "<prefix>/share/metainfo/org.mernav.Mernav.metainfo.xml"};
    // The metainfo with what it names: the menu entry and the icon.
    QTest::newRow("installed tree")
        << "appstreamcli" << QStringList{"validate-tree", "--no-net", "--strict", "<prefix>"};
}

// Skips when the checker is absent. Otherwise a row passes with exit status 0 and no warning in
// the output.
void TestInstall::desktopFilesPassTheirCheckers()
{
    QFETCH(QString, checker);
    QFETCH(QStringList, arguments);
    if (QStandardPaths::findExecutable(checker).isEmpty())
        QSKIP(qPrintable(checker + QStringLiteral(" is not installed (scripts/setup.sh)")));
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("<prefix>"), _prefix.path());
    const Run check = run(checker, arguments);
    // The output merges both channels, so a warning is found whichever one the checker writes to.
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // desktop-file-validate reports its warnings with a zero exit status.
    QVERIFY2(!check.output.contains(QLatin1String("warning:"), Qt::CaseInsensitive),
             qPrintable(check.output));
}

// Packs the build into a temporary folder, then reads the package's fields and file list without
// installing it.
void TestInstall::debianPackage()
{
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QLatin1String(tool) +
                             QStringLiteral(" (Debian package dpkg-dev) is not installed")));
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const Run cpack =
        run(QStringLiteral(MERNAV_CPACK),
            {QStringLiteral("--config"), QStringLiteral(MERNAV_BUILD_DIR "/CPackConfig.cmake"),
             QStringLiteral("-B"), out.path()},
            QStringLiteral(MERNAV_BUILD_DIR));
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("mernav_*.deb")});
    // Must hold before first() below, which needs a non-empty list.
    QCOMPARE(debs.size(), 1);
    const QString deb = out.filePath(debs.first());

    const Run fields =
        run(QStringLiteral("dpkg-deb"),
            {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Depends")});
    QCOMPARE(fields.exitCode, 0);
    // Asked for more than one field, dpkg-deb prints each with its name; for a single field it
    // would print the bare value.
    QVERIFY2(fields.output.startsWith(QLatin1String("Package: mernav\n")),
             qPrintable(fields.output));
    // Found by dpkg-shlibdeps from what the programs link.
    for (const char *library : {"libqt6widgets6", "libqt6xml6", "libqt6gui6", "libstdc++6"})
        QVERIFY2(fields.output.contains(QLatin1String(library)), qPrintable(fields.output));

    const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    QCOMPARE(contents.exitCode, 0);
    // Entries are matched as the listing prints them, so the first one also proves that the
    // packaged link is relative.
    for (const char *entry :
         {"./usr/bin/mernav -> ../lib/mernav/mernav", "./usr/lib/mernav/libnavkin.so.1.0.0",
          "./usr/lib/mernav/data/drill.xml", "./usr/lib/mernav/installed",
          "./usr/share/applications/org.mernav.Mernav.desktop",
          "./usr/share/icons/hicolor/48x48/apps/mernav.png"})
        QVERIFY2(contents.output.contains(QLatin1String(entry)), entry);
    QVERIFY2(!contents.output.contains(QLatin1String("bench")), qPrintable(contents.output));
}

// No GUI application is needed here: QImage works without one, and the program under test runs in
// its own process.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
