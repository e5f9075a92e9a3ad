/*
 * Checks a table that lists the scenario files of one folder: its columns, the values it reports
 * for the current row, the files it leaves out and the signals it sends. The tables here are built
 * directly on a folder, without a dialog around them. The fixtures are copied once in
 * initTestCase(), which is enough because no test changes them. Log lines, however, collect in the
 * shared environment, so tests that look at them clear them first.
 */
#include "mernav/storage/ui/mflags.h"
#include "mernav/storage/ui/mscenariotable.h"

#include "dialogtest.h"
#include "testutils.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {
// Takes seconds as well, because one fixture begins at 12:30:15 and the table must not round that
// away.
QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}
} // namespace

class TestMScenarioTable : public QObject
{
    Q_OBJECT

    dialogtest::Home home;
    std::unique_ptr<testutils::IsolatedEnvironment> environment;
    // The save folder of the environment with the recorded fixtures. It is set once in
    // initTestCase() and only read afterwards.
    QString recorded;

private slots:
    void initTestCase();
    void cleanupTestCase() { environment.reset(); }
    void columns();
    void rows_data();
    void rows();
    void brokenHeaderIsSkipped();
    void missingFolderLeavesItEmpty();
    void selectFile_data();
    void selectFile();
    void doubleClickAccepts();
};

void TestMScenarioTable::initTestCase()
{
    environment = std::make_unique<testutils::IsolatedEnvironment>();
    dialogtest::copyFixtures(*environment, QStringLiteral("scenarios/recorded"),
                             QStringLiteral("save"));
    recorded = environment->path(QStringLiteral("save"));
}

// Fixes the order, labels and visibility of the columns. Code that addresses cells by column
// number depends on that order.
void TestMScenarioTable::columns()
{
    MScenarioTable table(recorded, nullptr, QStringLiteral("openscenarios"));
    QCOMPARE(table.objectName(), QStringLiteral("openscenarios"));
    QCOMPARE(table.columnCount(), 7);
    QStringList labels;
    for (int column = 0; column < table.columnCount(); ++column)
        labels.append(table.horizontalHeaderItem(column)->text());
    QCOMPARE(labels, QStringList({QStringLiteral("Side 1"), QStringLiteral("Side 2"),
                                  QStringLiteral("Battle"), QStringLiteral("Begin"), QString(),
                                  QStringLiteral("File"), QString()}));
    QList<bool> hidden;
    for (int column = 0; column < table.columnCount(); ++column)
        hidden.append(table.isColumnHidden(column));
    // Columns 3, 4 and 6 are hidden, which leaves both sides, the battle and the file name in
    // view.
    QCOMPARE(hidden, QList<bool>({false, false, false, true, true, false, true}));
    QVERIFY(table.verticalHeader()->isHidden());
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table.horizontalHeader()->sectionResizeMode(MScenarioTable::FileColumn),
             QHeaderView::Stretch);
    // No cell is edited in place: the dialogs read the file name back from the table.
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < table.columnCount(); ++column)
            QVERIFY(!(table.item(row, column)->flags() & Qt::ItemIsEditable));
}

void TestMScenarioTable::rows_data()
{
    QTest::addColumn<int>("row");
    // Holds the four visible cells from left to right, with the file name last; rows() relies on
    // that when it builds the expected path.
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QList<int>>("flags");

    // Sorted by file name; the broken header is not listed.
    QTest::newRow("long") << 0 << QStringList({"JAPAN", "Pirates", "Long blockade", "long.xml"})
                          << at(1905, 5, 27, 11, 0) << at(1905, 10, 24, 11, 0)
                          << "A hundred and fifty days."
                          << QList<int>({MScenarioSide::Japan, MScenarioSide::Unknown});
    QTest::newRow("short") << 1 << QStringList({"Russia", "Japan", "Short action", "short.xml"})
                           << at(1905, 5, 27, 10, 0) << at(1905, 5, 27, 12, 0)
                           << "Two hours on one morning."
                           << QList<int>({MScenarioSide::Russia, MScenarioSide::Japan});
    // Without an end date the table reports the begin as the end, so the two are equal and never
    // invalid.
    QTest::newRow("no end date, no description")
        << 2 << QStringList({"Russia", "Japan", "Never started", "still.xml"})
        << at(1904, 8, 10, 12, 30, 15) << at(1904, 8, 10, 12, 30, 15) << QString()
        << QList<int>({MScenarioSide::Russia, MScenarioSide::Japan});
}

void TestMScenarioTable::rows()
{
    QFETCH(int, row);
    QFETCH(QStringList, visible);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(QString, description);
    QFETCH(QList<int>, flags);

    MScenarioTable table(recorded, nullptr, QStringLiteral("openscenarios"));
    // The folder has a fourth file, broken.xml, which must not take up a row.
    QCOMPARE(table.rowCount(), 3);
    QStringList cells;
    for (int column : {MScenarioTable::Side1Column, MScenarioTable::Side2Column,
                       MScenarioTable::BattleColumn, MScenarioTable::FileColumn})
        cells.append(table.item(row, column)->text());
    QCOMPARE(cells, visible);
    // The side's country in any letter case picks its flag; other names the Unknown one.
    for (int side = 0; side < 2; ++side) {
        // The two sides are in columns 0 and 1, so one number serves as index into the flag list
        // and as column.
        const QImage expected = MFlags::flag(MScenarioSide::Country(flags.at(side))).toImage();
        // Two null images are equal, so a missing flag would otherwise pass the comparison.
        QVERIFY(!expected.isNull());
        const QImage shown = table.item(row, side)->icon().pixmap(MFlags::size).toImage();
        // QImage treats images of different pixel formats as unequal even if they look alike, and
        // going through an icon may change the format.
        QCOMPARE(shown.convertToFormat(expected.format()), expected);
    }

    // The getters below answer for the current row, so it has to be set first.
    table.setCurrentCell(row, 0);
    QCOMPARE(table.selectedFile(), recorded + QLatin1Char('/') + visible.last());
    QCOMPARE(table.beginDate(), begin);
    QCOMPARE(table.endDate(), end);
    QCOMPARE(table.description(), description);
}

void TestMScenarioTable::brokenHeaderIsSkipped()
{
    // Any table built on this folder logs the broken file, so lines from earlier tests would
    // satisfy the checks even if this table logged nothing.
    environment->environment.lines.clear();
    MScenarioTable table(recorded, nullptr, QStringLiteral("openscenarios"));
    QCOMPARE(table.rowCount(), 3);
    const QString broken = recorded + QStringLiteral("/broken.xml");
    QVERIFY(environment->environment.logContains(
        QStringLiteral("Scenario file %1 skipped").arg(broken)));
    QVERIFY(environment->environment.logContains(QStringLiteral("is not 'Scenario' file")));
}

// A folder that isn't there gives an empty table and a debug line, and the getters then return
// empty strings.
void TestMScenarioTable::missingFolderLeavesItEmpty()
{
    environment->environment.lines.clear();
    MScenarioTable table(environment->path(QStringLiteral("nowhere")), nullptr,
                         QStringLiteral("openscenarios"));
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(
        environment->environment.logContains(QStringLiteral("Debug: Directory does not exist")));

    // Nothing is current: the file asked for anyway is none, with an assertion line.
    environment->environment.lines.clear();
    QCOMPARE(table.selectedFile(), QString());
    QVERIFY(environment->environment.logContains(QStringLiteral("ASSERT: \"currentRow() >= 0\"")));
    QCOMPARE(table.description(), QString());
}

// Only the file name counts, not the folder, so a path from elsewhere finds the row with the same
// name. The test starts on row 1, so staying there means that nothing matched.
void TestMScenarioTable::selectFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("reported");

    QTest::newRow("same name in another folder") << "/elsewhere/still.xml" << 2 << true;
    QTest::newRow("the folder's own file") << "save/long.xml" << 0 << true;
    QTest::newRow("unknown name keeps the row") << "/elsewhere/other.xml" << 1 << false;
    QTest::newRow("the name without extension is another name") << "still" << 1 << false;
}

void TestMScenarioTable::selectFile()
{
    QFETCH(QString, path);
    QFETCH(int, row);
    QFETCH(bool, reported);

    MScenarioTable table(recorded, nullptr, QStringLiteral("openscenarios"));
    table.setCurrentCell(1, 2);
    // Created after the row is set, so that the signal from that change is not counted.
    QSignalSpy changed(&table, &MScenarioTable::fileChanged);
    table.selectFile(path);
    QCOMPARE(table.currentRow(), row);
    QCOMPARE(changed.size(), reported ? 1 : 0);
    // The signal carries the path in the table's own folder. For "/elsewhere/still.xml" it names
    // still.xml in the save folder, not the path passed in.
    if (reported)
        QCOMPARE(changed.first().first().toString(), table.selectedFile());
}

void TestMScenarioTable::doubleClickAccepts()
{
    MScenarioTable table(recorded, nullptr, QStringLiteral("openscenarios"));
    // High enough to leave free space under the three rows, which the second half of the test
    // clicks on.
    table.resize(500, 300);
    table.show();
    QSignalSpy accepted(&table, &MScenarioTable::accepted);
    const QRect cell = table.visualItemRect(table.item(1, MScenarioTable::BattleColumn));
    // A double click is a click followed by the double-click press.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    // The click and the double click together must accept exactly once; a second signal would
    // start the scenario twice.
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(table.selectedFile(), recorded + QStringLiteral("/short.xml"));

    // Below the last row there is no cell to open.
    const QPoint below(cell.center().x(), table.viewport()->height() - 2);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, below);
    // The count is still 1 from before, so the double click on free space added nothing.
    QCOMPARE(accepted.size(), 1);
}

// Runs the private slots in the order of their declaration, with initTestCase() first, as the
// other tests need the copied fixtures.
QTEST_MAIN(TestMScenarioTable)
#include "tst_mscenariotable.moc"
