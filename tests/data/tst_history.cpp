// The historical scenarios against the moments the accounts fix: each maker's table, as
// tools/scenarios/check_history.py measures it on the built scenario, and that the check
// itself notices a scenario that drifts from its table.

#include "testutils.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString binDir = QStringLiteral(MERNAV_BIN_DIR);
const QString source = QStringLiteral(MERNAV_SOURCE_DIR);

QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

struct Checked
{
    int status = -1;
    QString output;
};

// Runs the check on `header` with the built runner, the program folder being `home`.
Checked check(const QString &header, const QString &home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MERNAV_HOME"), home);
    process.setProcessEnvironment(environment);
    process.start(python(), {source + QStringLiteral("/tools/scenarios/check_history.py"), header,
                             QStringLiteral("--sim"), binDir + QStringLiteral("/mernav-sim")});
    Checked result;
    if (!process.waitForFinished(240000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return result;
}
} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void meetsTheAccounts_data();
    void meetsTheAccounts();
    void noticesADrift();
    void refusesAScenarioWithoutATable();
};

void TestHistory::initTestCase()
{
    if (python().isEmpty())
        QSKIP("python3 is not installed (scripts/setup.sh installs it)");
}

void TestHistory::meetsTheAccounts_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("moments");
    // The moments each table holds, as the accounts give them.
    QTest::newRow("tsushima") << QStringLiteral("tsushima") << 12;
    QTest::newRow("yellowsea") << QStringLiteral("yellowsea") << 5;
    QTest::newRow("ulsan") << QStringLiteral("ulsan") << 1;
    QTest::newRow("chemulpo") << QStringLiteral("chemulpo") << 2;
}

void TestHistory::meetsTheAccounts()
{
    QFETCH(QString, scenario);
    QFETCH(int, moments);
    const Checked result = check(binDir + QStringLiteral("/data/%1.xml").arg(scenario), binDir);
    QVERIFY2(result.status == 0, qPrintable(result.output));
    // Every moment was measured, none missing from the report.
    QCOMPARE(result.output.count(QStringLiteral(" ok ")), moments);
    QVERIFY2(result.output.contains(QStringLiteral("0 of %1 moments off").arg(moments)),
             qPrintable(result.output));
}

void TestHistory::noticesADrift()
{
    // Chemulpo with Varyag's turn back cut short: she never regains the anchorage.
    QTemporaryDir home;
    QVERIFY(testutils::copyTree(binDir + QStringLiteral("/common"),
                                home.filePath(QStringLiteral("common"))));
    QVERIFY(testutils::copyTree(binDir + QStringLiteral("/data/chemulpo"),
                                home.filePath(QStringLiteral("data/chemulpo"))));
    QVERIFY(QFile::copy(binDir + QStringLiteral("/data/chemulpo.xml"),
                        home.filePath(QStringLiteral("data/chemulpo.xml"))));
    const QString events = home.filePath(QStringLiteral("data/chemulpo/events.xml"));
    QByteArray text = testutils::readFile(events);
    const QByteArray turn("TurnAngle=\"184\"");
    QVERIFY2(text.count(turn) == 1, "Varyag's turn back is not in the events file");
    text.replace(turn, QByteArray("TurnAngle=\"150\""));
    QFile file(events);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(text) == text.size());
    file.close();

    const Checked result = check(home.filePath(QStringLiteral("data/chemulpo.xml")), home.path());
    QVERIFY2(result.status == 1, qPrintable(result.output));
    QVERIFY2(result.output.contains(QStringLiteral("never")) &&
                 result.output.contains(QStringLiteral("OFF  Varyag regains the anchorage")),
             qPrintable(result.output));
    // The moment still met is reported as met.
    QVERIFY2(result.output.contains(QStringLiteral("ok   Korietz one cable astern")),
             qPrintable(result.output));
    QVERIFY2(result.output.contains(QStringLiteral("1 of 2 moments off")),
             qPrintable(result.output));
}

void TestHistory::refusesAScenarioWithoutATable()
{
    // The drill has a maker but no moments to meet.
    const Checked result = check(binDir + QStringLiteral("/data/drill.xml"), binDir);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.output.contains(QStringLiteral("drill.xml")) &&
                 result.output.contains(QStringLiteral("no table HISTORY")),
             qPrintable(result.output));
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
