// The shipped data files against the scripts that make them: every maker runs in a
// temporary copy of the tree and must write the committed files byte for byte, and
// every shipped file must come from a maker.

#include "testutils.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the generating scripts against scratch directories and compares what they write with the
// files in the source tree. makeShipClasses and makeScenario copy a script's folder below a
// scratch root and start python3 there, while charts are made again from the options that
// chartRecord reads back out of the chart itself. filesBelow gives relative paths, so that one
// path names both a made file and its committed twin. Errors travel as strings, with empty meaning
// success. The scenario scripts need common/ in the root before they run, either copied or freshly
// made.
const QString source = QStringLiteral(MERNAV_SOURCE_DIR);

// The record make-chart writes into the comment at the top of a chart.
const QRegularExpression chartRecord(
    QStringLiteral("\n  Made by tools/make-chart with: box (\\S+), resolution (\\w+), cell (\\S+), "
                   "points (\\d+), min-cells (\\S+), color (\\S+)\n"));

// Empty when python3 is not on the PATH. initTestCase skips all slots in that case, so run() gets
// a real program path from here.
QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Runs a maker in `folder`; an empty string when it succeeded, else what went wrong.
QString run(const QString &maker, const QString &program, const QStringList &arguments,
            const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // False both when the program could not be started and when four minutes have passed.
    // Returning destroys the QProcess, which kills a child that is still running.
    if (!process.waitForFinished(240000))
        return QStringLiteral("%1 did not finish").arg(maker);
    // The exit code means something only after a normal exit, so a crash is tested for separately.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed with status %2:\n%3")
            .arg(maker)
            .arg(process.exitCode())
            .arg(QString::fromUtf8(process.readAllStandardError()));
    return QString();
}

// Files below `root`/`folder`, as paths relative to `root`, sorted.
QStringList filesBelow(const QString &root, const QString &folder)
{
    QStringList result;
    // Hidden files are listed too, so a stray dot file counts as something written or shipped. A
    // folder that does not exist gives an empty list and no error.
    QDirIterator it(root + QLatin1Char('/') + folder, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order; sorting keeps the messages and the test rows the same from
    // run to run.
    result.sort();
    return result;
}

// Empty when equal, else the first line where they part.
QString firstDifference(const QByteArray &committed, const QByteArray &made)
{
    if (committed == made)
        return QString();
    const QList<QByteArray> a = committed.split('\n');
    const QList<QByteArray> b = made.split('\n');
    // A zero-based index, which stops at the first differing piece or at the end of the shorter
    // list.
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    // After a final newline split() leaves an empty piece: that is the end, not a line.
    const auto text = [line](const QList<QByteArray> &lines) {
        return line < lines.size() - 1 || (line == lines.size() - 1 && !lines.last().isEmpty())
                   ? QString::fromUtf8(lines[line])
                   : QStringLiteral("(end of file)");
    };
    if (text(a) == text(b))
        return QStringLiteral("only in the newline at the end of line %1").arg(line);
    // The two texts go in with one arg() call, so a "%3" inside a quoted line of the file is not
    // taken for a placeholder.
    return QStringLiteral("first at line %1:\n  committed: %2\n  made:      %3")
        .arg(line + 1)
        .arg(text(a), text(b));
}

// Compares what a maker wrote below `root` with the committed files; empty when all agree.
QString compareWithCommitted(const QString &maker, const QString &root, const QStringList &made)
{
    QStringList faults;
    // Only files the maker wrote are looked at. A committed file that it no longer writes goes
    // unnoticed here; everyShippedFileHasAMaker finds those. Faults are collected, so one run
    // reports all of them.
    for (const QString &file : made) {
        const QString committed = source + QLatin1Char('/') + file;
        if (!QFile::exists(committed)) {
            faults.append(QStringLiteral("%1 writes %2, which is not committed").arg(maker, file));
            continue;
        }
        const QString difference = firstDifference(
            testutils::readFile(committed), testutils::readFile(root + QLatin1Char('/') + file));
        if (!difference.isEmpty())
            faults.append(
                QStringLiteral("%1 differs from what %2 writes, %3").arg(file, maker, difference));
    }
    return faults.join(QLatin1Char('\n'));
}

QStringList scenarioMakers()
{
    // The pattern leaves out scenario.py, which lies in the same folder and is not started as a
    // maker. The names stay relative to the tree, so that the same string serves as script path
    // below a scratch root and as the name in messages.
    QStringList result = QDir(source + QStringLiteral("/tools/scenarios"))
                             .entryList({QStringLiteral("make_*.py")}, QDir::Files, QDir::Name);
    for (QString &name : result)
        name.prepend(QStringLiteral("tools/scenarios/"));
    return result;
}

const QString shipMaker = QStringLiteral("tools/shipdata/make_ship_files.py");

// Runs the ship-class maker in a copy of its folder below `root`: it writes common/.
QString makeShipClasses(const QString &root)
{
    if (!testutils::copyTree(source + QStringLiteral("/tools/shipdata"),
                             root + QStringLiteral("/tools/shipdata")))
        return QStringLiteral("cannot copy tools/shipdata");
    // The script path is relative and the working directory is root, so python3 opens the copy and
    // not the committed script.
    return run(shipMaker, python(), {shipMaker}, root);
}

// Runs a scenario maker in a copy of its folder below `root` (which must hold common/):
// it writes data/.
QString makeScenario(const QString &root, const QString &maker)
{
    // scenario.py marks a folder that is already there: everyShippedFileHasAMaker calls this once
    // per maker on the same root, and only the first call copies.
    if (!QFile::exists(root + QStringLiteral("/tools/scenarios/scenario.py")) &&
        !testutils::copyTree(source + QStringLiteral("/tools/scenarios"),
                             root + QStringLiteral("/tools/scenarios")))
        return QStringLiteral("cannot copy tools/scenarios");
    return run(maker, python(), {maker}, root);
}

// Why make-chart cannot run here at `resolution` without installing anything, or empty.
QString chartToolMissing(const QString &resolution)
{
    // Any resolution other than full and high is looked up in the low package.
    const QString package = resolution == QLatin1String("full")   ? QStringLiteral("gmt-gshhg-full")
                            : resolution == QLatin1String("high") ? QStringLiteral("gmt-gshhg-high")
                                                                  : QStringLiteral("gmt-gshhg-low");
    const QString reason =
        QStringLiteral("GMT with its %1 shorelines is not installed (Debian packages gmt and %2)")
            .arg(resolution, package);
    if (QStandardPaths::findExecutable(QStringLiteral("gmt")).isEmpty())
        return reason;
    // make-chart installs what dpkg does not list: a test must not.
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        return QString();
    for (const QString &name : {QStringLiteral("gmt"), package}) {
        QProcess query;
        query.start(QStringLiteral("dpkg-query"),
                    {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), name});
        // The exit code alone does not settle it: dpkg still knows a package that was removed with
        // its configuration kept, and answers for it with another status.
        if (!query.waitForFinished(30000) || query.exitCode() != 0 ||
            !query.readAllStandardOutput().contains("install ok installed"))
            return reason;
    }
    return QString();
}

} // namespace

// Each slot, and each row of a slot with data, works in a QTemporaryDir of its own that is deleted
// on return, so no maker sees what an earlier row left behind.
class TestMakers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shipClasses();
    void scenarios_data();
    void scenarios();
    void charts_data();
    void charts();
    void everyShippedFileHasAMaker();
};

void TestMakers::initTestCase()
{
    if (python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup.sh installs it)");
}

void TestMakers::shipClasses()
{
    QTemporaryDir root;
    const QString error = makeShipClasses(root.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList made = filesBelow(root.path(), QStringLiteral("common"));
    // compareWithCommitted finds no fault in an empty list, so a maker that wrote nothing has to
    // be caught before it.
    QVERIFY2(!made.isEmpty(), "the ship-class maker wrote nothing into common/");
    const QString faults = compareWithCommitted(shipMaker, root.path(), made);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestMakers::scenarios_data()
{
    QTest::addColumn<QString>("maker");
    const QStringList makers = scenarioMakers();
    // With no maker found the slot would have nothing to compare, so a moved folder or a changed
    // name pattern fails here.
    QVERIFY(!makers.isEmpty());
    for (const QString &maker : makers)
        QTest::newRow(qPrintable(QFileInfo(maker).fileName())) << maker;
}

void TestMakers::scenarios()
{
    QFETCH(QString, maker);
    QTemporaryDir root;
    // The makers read the ship classes from common/.
    QVERIFY(testutils::copyTree(source + QStringLiteral("/common"),
                                root.path() + QStringLiteral("/common")));
    const QString error = makeScenario(root.path(), maker);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The root started with common/ alone and one maker has run in it, so what lies below data/ is
    // that maker's work.
    const QStringList made = filesBelow(root.path(), QStringLiteral("data"));
    QVERIFY2(!made.isEmpty(), "the maker wrote nothing into data/");
    const QString faults = compareWithCommitted(maker, root.path(), made);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestMakers::charts_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QStringList>("options");
    int rows = 0;
    for (const QString &file : filesBelow(source, QStringLiteral("data"))) {
        const QRegularExpressionMatch record = chartRecord.match(
            QString::fromUtf8(testutils::readFile(source + QLatin1Char('/') + file)));
        // A file without the record did not come from make-chart and gets no row; the scenario
        // makers have to account for it.
        if (!record.hasMatch())
            continue;
        // The order matters: charts() picks the resolution out of this list by its position.
        QTest::newRow(qPrintable(file))
            << file << QStringList{QStringLiteral("--box"),        record.captured(1),
                                   QStringLiteral("--resolution"), record.captured(2),
                                   QStringLiteral("--cell"),       record.captured(3),
                                   QStringLiteral("--points"),     record.captured(4),
                                   QStringLiteral("--min-cells"),  record.captured(5),
                                   QStringLiteral("--color"),      record.captured(6)};
        ++rows;
    }
    QVERIFY2(rows > 0, "no shipped chart records how make-chart made it");
}

void TestMakers::charts()
{
    QFETCH(QString, chart);
    QFETCH(QStringList, options);
    // Index 0 is --box, 1 its value, 2 --resolution and 3 the resolution's value.
    const QString missing = chartToolMissing(options.at(3));
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QTemporaryDir root;
    const QString maker = QStringLiteral("tools/make-chart");
    // Unlike the python makers, make-chart is started from the source tree itself. The --out path
    // keeps its result below the scratch root, under the same relative name as the committed
    // chart.
    const QString error =
        run(maker, source + QLatin1Char('/') + maker,
            QStringList(options) << QStringLiteral("--out") << root.filePath(chart), root.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString faults = compareWithCommitted(maker, root.path(), {chart});
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestMakers::everyShippedFileHasAMaker()
{
    QTemporaryDir root;
    // The ship classes come first because the scenario makers read common/ from this same root.
    // All makers then share the root, so the two listings below are the union of their output.
    QString error = makeShipClasses(root.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString &maker : scenarioMakers()) {
        error = makeScenario(root.path(), maker);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    const QStringList madeList = filesBelow(root.path(), QStringLiteral("common")) +
                                 filesBelow(root.path(), QStringLiteral("data"));
    // Only names are gathered here; the contents are compared in the other slots.
    const QSet<QString> made(madeList.begin(), madeList.end());
    QStringList orphans;
    for (const QString &file : filesBelow(source, QStringLiteral("common")) +
                                   filesBelow(source, QStringLiteral("data"))) {
        // A chart is accepted on the strength of its record and not made again, so this slot runs
        // without GMT.
        if (!made.contains(file) &&
            !chartRecord
                 .match(QString::fromUtf8(testutils::readFile(source + QLatin1Char('/') + file)))
                 .hasMatch())
            orphans.append(file);
    }
    QVERIFY2(orphans.isEmpty(), qPrintable(QStringLiteral("no maker writes these shipped files: ") +
                                           orphans.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestMakers)
#include "tst_makers.moc"
