/*
 * Checks how a temporary folder is chosen from the environment and how numbered files are named,
 * copied and created in it. The tests point the variables at folders of their own through
 * TempVariables and then construct MTmpFiles, so the order matters: folders first, variables
 * second, the object under test last. On leaving a test the variables are restored before the
 * QTemporaryDir they refer to is deleted, because locals are destroyed in reverse order. The later
 * tests share one concern, that a file already in the folder is neither reused nor overwritten.
 */
#include "mernav/storage/mexception.h"
#include "mernav/storage/mtmpfiles.h"

#include "testutils.h"

#include <QTest>

#include <unistd.h>

namespace {
// Sets the temporary-folder variables for one test and restores them afterwards.
class TempVariables
{
public:
    // The old values are read before the new ones are set, in the order TEMP, TMP, TMPDIR. The
    // destructor matches them by index, so both lists of names must keep the same order.
    TempVariables(const QString &temp, const QString &tmp, const QString &tmpdir)
    {
        for (const char *name : {"TEMP", "TMP", "TMPDIR"})
            saved.append(qgetenv(name));
        set("TEMP", temp);
        set("TMP", tmp);
        set("TMPDIR", tmpdir);
    }
    ~TempVariables()
    {
        const char *names[] = {"TEMP", "TMP", "TMPDIR"};
        for (int i = 0; i < 3; ++i)
            set(names[i], QString::fromLocal8Bit(saved[i]));
    }

private:
    static void set(const char *name, const QString &value)
    {
        // An empty value removes the variable instead of setting it to nothing. Tests use this to
        // leave one out, and the destructor to clear a variable that did not exist before.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    QList<QByteArray> saved;
};
} // namespace

class TestMTmpFiles : public QObject
{
    Q_OBJECT

private slots:
    void folderSearchOrder_data();
    void folderSearchOrder();
    void noUsableFolder();
    void uniqueNames_data();
    void uniqueNames();
    void copyToTemp();
    void copyNeverOverwrites();
    void createUniqueIsExclusive();
};

// TEMP is tried first, then TMP, then TMPDIR. A value is passed over when the variable is not set,
// when the path does not exist and when it names a plain file.
void TestMTmpFiles::folderSearchOrder_data()
{
    QTest::addColumn<QString>("temp");
    QTest::addColumn<QString>("tmp");
    QTest::addColumn<QString>("tmpdir");
    QTest::addColumn<QString>("expected"); // which of A, B, C

    QTest::newRow("TEMP first") << "A"
                                << "B"
                                << "C"
                                << "A";
    QTest::newRow("missing TEMP, TMP used") << "missing"
                                            << "B"
                                            << "C"
                                            << "B";
    QTest::newRow("TEMP names a file") << "file"
                                       << "B"
                                       << ""
                                       << "B";
    QTest::newRow("TMPDIR after both") << ""
                                       << "missing"
                                       << "C"
                                       << "C";
}

void TestMTmpFiles::folderSearchOrder()
{
    QFETCH(QString, temp);
    QFETCH(QString, tmp);
    QFETCH(QString, tmpdir);
    QFETCH(QString, expected);
    QTemporaryDir root;
    for (const char *name : {"A", "B", "C"})
        QDir(root.path()).mkdir(QString::fromLatin1(name));
    // Opening for writing is enough to create the empty file, and the temporary QFile closes it
    // again at the end of the statement.
    QFile(root.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    // Row values are names inside root. An empty one stays empty so that TempVariables removes the
    // variable; resolving it would yield root itself, which is a usable folder.
    auto resolve = [&](const QString &v) { return v.isEmpty() ? v : root.filePath(v); };
    TempVariables variables(resolve(temp), resolve(tmp), resolve(tmpdir));
    QCOMPARE(MTmpFiles().tmpDir(), root.filePath(expected));
}

void TestMTmpFiles::noUsableFolder()
{
    if (geteuid() == 0)
        QSKIP("root can write into every folder, so '.' always qualifies");
    QTemporaryDir root;
    const QString locked = root.filePath(QStringLiteral("locked"));
    QDir().mkdir(locked);
    // Without write permission the folder is unusable for temporary files, while the execute
    // permission still lets setCurrent enter it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString previous = QDir::currentPath();
    // The current folder is the last resort after the variables, so it has to be unusable as well
    // before the search can fail. The paths x, y and z are not created.
    QDir::setCurrent(locked);
    {
        TempVariables variables(root.filePath(QStringLiteral("x")),
                                root.filePath(QStringLiteral("y")),
                                root.filePath(QStringLiteral("z")));
        try {
            MTmpFiles files;
            QFAIL(qPrintable(QStringLiteral("found a folder: ") + files.tmpDir()));
        } catch (const MConfigException &e) {
            QCOMPARE(e.message(), QStringLiteral("Environment variables TEMP and TMP are not set. "
                                                 "Setup any of these variables to point to "
                                                 "temporary directory"));
        }
    }
    // The process leaves the folder and makes it writable again before root is cleaned up, and
    // later tests start from the usual current folder.
    QDir::setCurrent(previous);
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestMTmpFiles::uniqueNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first") << QStringList() << "/some/where/events.xml"
                           << "events0.xml";
    // Numbers are tried upwards from 0 and the first free one is taken, so with 0 and 1 present
    // the result is 2.
    QTest::newRow("skips taken") << QStringList{"events0.xml", "events1.xml"} << "events.xml"
                                 << "events2.xml";
    // The number goes before the first dot, not the last, so the whole of ".tar.xml" is kept.
    QTest::newRow("first dot splits") << QStringList() << "mntmp.tar.xml"
                                      << "mntmp0.tar.xml";
    // A name without a dot still gets one after its number. That is why the file in the way is
    // "record0." and the result "record1.".
    QTest::newRow("no dot") << QStringList{"record0."} << "record"
                            << "record1.";
}

void TestMTmpFiles::uniqueNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir root;
    TempVariables variables(root.path(), QString(), QString());
    for (const QString &file : existing)
        QFile(root.filePath(file)).open(QIODevice::WriteOnly);
    QCOMPARE(MTmpFiles().uniqueName(name), root.filePath(expected));
}

void TestMTmpFiles::copyToTemp()
{
    QTemporaryDir root;
    QTemporaryDir source;
    TempVariables variables(root.path(), QString(), QString());
    const QString original = source.filePath(QStringLiteral("events.xml"));
    QFile out(original);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("<Events/>");
    // Closing flushes the buffered text to disk; a copy made earlier could be empty.
    out.close();

    MTmpFiles files;
    const QString first = files.copyToTemp(original);
    // The first copy now occupies events0.xml, so the same source gets the next number.
    const QString second = files.copyToTemp(original);
    QCOMPARE(first, root.filePath(QStringLiteral("events0.xml")));
    QCOMPARE(second, root.filePath(QStringLiteral("events1.xml")));
    QCOMPARE(testutils::readFile(second), QByteArray("<Events/>"));
}

void TestMTmpFiles::copyNeverOverwrites()
{
    QTemporaryDir root;
    const QString source = root.filePath(QStringLiteral("a.xml"));
    const QString target = root.filePath(QStringLiteral("b.xml"));
    QFile a(source);
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("new");
    a.close();
    QFile b(target);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("somebody else's");
    b.close();

    try {
        MTmpFiles::copyFile(source, target);
        QFAIL("copied onto an existing file");
    } catch (const MConfigException &e) {
        const QString head =
            QStringLiteral("Error while copy from '%1' to '%2'\n").arg(source, target);
        QVERIFY2(e.message().startsWith(head), qPrintable(e.message()));
        // The wording of the reason depends on the system, so the test asks only that something
        // follows the fixed first line.
        QVERIFY2(e.message().size() > head.size(), "the system's reason is missing");
    }
    QCOMPARE(testutils::readFile(target), QByteArray("somebody else's"));
}

void TestMTmpFiles::createUniqueIsExclusive()
{
    QTemporaryDir root;
    TempVariables variables(root.path(), QString(), QString());
    QFile taken(root.filePath(QStringLiteral("mntmp0.xml")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("keep");
    taken.close();

    MTmpFiles files;
    auto file = files.createUnique(QStringLiteral("mntmp.xml"));
    QVERIFY(file && file->isOpen());
    QCOMPARE(file->fileName(), root.filePath(QStringLiteral("mntmp1.xml")));
    // Opening mntmp0.xml for writing would have emptied it, so the untouched text shows that the
    // taken name was skipped and not tried destructively.
    QCOMPARE(testutils::readFile(root.filePath(QStringLiteral("mntmp0.xml"))), QByteArray("keep"));
}

QTEST_GUILESS_MAIN(TestMTmpFiles)
#include "tst_mtmpfiles.moc"
