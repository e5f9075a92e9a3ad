/*
 * Checks the texts that the exception classes build and the fields they carry along. Two tests are
 * table driven: one compares finished messages, the other wraps an inner exception in an
 * MFileException and checks both the joined text and the place taken over from the inner one. The
 * rest cover the throwing macro, percent signs in filled-in texts, and copying. Messages are
 * compared in full, so any change of wording, blank or line break shows up here.
 */
#include "mernav/storage/mexception.h"

#include <QTest>

class TestMException : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void throwMacroNamesModuleAndLine();
    void fileExceptionWrapping_data();
    void fileExceptionWrapping();
    void placeholdersInFilledTextsStay();
    void copiesKeepEveryField();
};

void TestMException::messages_data()
{
    // The rows hold finished strings instead of exceptions. The classes have different
    // constructors, and calling message() while the table is filled lets a single test body serve
    // them all.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");

    // Fixed UTC times keep the rows independent of the local time zone. The expected texts call
    // toString() on the same values, so the date format is not spelled out here.
    const QDateTime t1(QDate(1905, 5, 27), QTime(13, 45), Qt::UTC);
    const QDateTime t2(QDate(1905, 5, 27), QTime(14, 0), Qt::UTC);

    QTest::newRow("output")
        << MOutputException(QStringLiteral("m"), 1, QStringLiteral("/x/a.xml")).message()
        << QStringLiteral("Error writing to file '/x/a.xml'");
    QTest::newRow("input")
        << MInputException(QStringLiteral("m"), 1, QStringLiteral("b.xml")).message()
        << QStringLiteral("Error reading from file 'b.xml'");
    QTest::newRow("no object")
        << MNoObjectException(QStringLiteral("m"), 1, QStringLiteral("Mikasa")).message()
        << QStringLiteral("No object named 'Mikasa'");
    // The new time comes first and the old one second: 13:45 is refused because 14:00 is already
    // set. The object pointer is null, and the name in the message comes from the text argument.
    QTest::newRow("program time")
        << MProgramTimeException(QStringLiteral("m"), 1, t1, t2, nullptr, QStringLiteral("Fuji"))
               .message()
        << QStringLiteral("Error settin program with time '%1' after program with time '%2' for "
                          "object 'Fuji'")
               .arg(t1.toString(), t2.toString());
    // Internal errors show where they were raised, with the blank before the break.
    QTest::newRow("range") << MRangeException(QStringLiteral("mships"), 42, 0, 9, 12).message()
                           << QStringLiteral(
                                  "File: mships, Line: 42. \nRange limits: from 0 to 9. Value 12 "
                                  "requested");
    QTest::newRow("pointer")
        << MPtrException(QStringLiteral("mbattle"), 7, QStringLiteral("_seaMap"),
                         QStringLiteral("MSeaMap"))
               .message()
        << QStringLiteral("File: mbattle, Line: 7. \nPointer _seaMap of type MSeaMap used when 0");
    QTest::newRow("time")
        << MTimeException(QStringLiteral("mprogram"), 3, t1, QStringLiteral("Too early")).message()
        << QStringLiteral("File: mprogram, Line: 3. \nIncorrect time: %1. Too "
                          "early")
               .arg(t1.toString());
    QTest::newRow("config shows text only")
        << MConfigException(QStringLiteral("m"), 5, QStringLiteral("plain")).message()
        << QStringLiteral("plain");
}

void TestMException::messages()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void TestMException::throwMacroNamesModuleAndLine()
{
    int line = 0;
    try {
        line = __LINE__ + 1;
        M_THROW(MInternalException, QStringLiteral("boom"));
    } catch (const MException &e) {
        // The module is the bare source name, without folder or extension.
        QCOMPARE(e.file(), QStringLiteral("tst_mexception"));
        QCOMPARE(e.line(), line);
        QCOMPARE(e.text(), QStringLiteral("boom"));
        QCOMPARE(e.message(), QStringLiteral("File: tst_mexception, Line: %1. \nboom").arg(line));
        return;
    }
    // Reached only when nothing was thrown, because the handler returns.
    QFAIL("nothing thrown");
}

void TestMException::fileExceptionWrapping_data()
{
    QTest::addColumn<bool>("internal");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // A line and column of -1 mean that no position is known, and the message then ends after the
    // file name. Once a line is given both numbers are printed, so 3 and -1 give "Line '3', Column
    // '-1'".
    QTest::newRow("no position") << false << -1 << -1
                                 << QStringLiteral(
                                        "File does not exists\nError processing file '/d/a.xml'");
    QTest::newRow("line and column")
        << false << 3 << 17
        << QStringLiteral("File does not exists\nError processing file '/d/a.xml' Line '3', "
                          "Column '17'");
    QTest::newRow("only line given") << false << 3 << -1
                                     << QStringLiteral("File does not exists\nError processing "
                                                       "file '/d/a.xml' Line '3', Column '-1'");
    // The first part is the inner exception's own message, so an internal error brings its "File:
    // ..., Line: ..." prefix into the wrapped text.
    QTest::newRow("internal inner shows its place")
        << true << -1 << -1
        << QStringLiteral("File: mseamap, Line: 9. \nFile does not exists\nError processing file "
                          "'/d/a.xml'");
}

void TestMException::fileExceptionWrapping()
{
    QFETCH(bool, internal);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, expected);

    const QString text = QStringLiteral("File does not exists");
    // Both inner exceptions get the same module, line and text, so a difference between the
    // wrapped messages can come only from their type.
    const MConfigException config(QStringLiteral("mseamap"), 9, text);
    const MInternalException inner(QStringLiteral("mseamap"), 9, text);
    // The inner types differ, so the choice is made between two finished wrappers instead of
    // between the inner objects.
    const MFileException wrapped =
        internal ? MFileException(inner, QStringLiteral("/d/a.xml"), line, column)
                 : MFileException(config, QStringLiteral("/d/a.xml"), line, column);
    QCOMPARE(wrapped.message(), expected);
    // The place of the original error travels with the wrapper.
    QCOMPARE(wrapped.file(), QStringLiteral("mseamap"));
    QCOMPARE(wrapped.line(), 9);
}

void TestMException::placeholdersInFilledTextsStay()
{
    // A file name with %-sequences must not be taken for a placeholder.
    const MConfigException inner(QStringLiteral("m"), 1, QStringLiteral("bad %2 text"));
    // The inner text brings a %2 and the path a %1. Filling the values in one after another with
    // chained arg() calls could put the line or column number into either of them.
    const MFileException wrapped(inner, QStringLiteral("/tmp/%1.xml"), 4, 5);
    QCOMPARE(wrapped.message(), QStringLiteral("bad %2 text\nError processing file '/tmp/%1.xml' "
                                               "Line '4', Column '5'"));
}

void TestMException::copiesKeepEveryField()
{
    const QDateTime t1(QDate(1904, 8, 10), QTime(12, 0), Qt::UTC);
    const QDateTime t2(QDate(1904, 8, 10), QTime(12, 30), Qt::UTC);
    // The test only compares this address and never reads through it, so any non-null pointer will
    // do.
    auto *object = reinterpret_cast<const BattleObject *>(this);
    const MProgramTimeException original(QStringLiteral("mship"), 11, t1, t2, object,
                                         QStringLiteral("Tsesarevich"), QStringLiteral("set"));
    // The getters cover the fields one by one; comparing the messages also covers the object name,
    // which has no check of its own here.
    const MProgramTimeException copy = original;
    QCOMPARE(copy.newTime(), t1);
    QCOMPARE(copy.oldTime(), t2);
    QCOMPARE(copy.object(), object);
    QCOMPARE(copy.word(), QStringLiteral("set"));
    QCOMPARE(copy.line(), 11);
    QCOMPARE(copy.message(), original.message());

    const MNoObjectException missing(QStringLiteral("mships"), 2, QStringLiteral("Asama"));
    const MNoObjectException missingCopy(missing);
    QCOMPARE(missingCopy.name(), QStringLiteral("Asama"));
}

QTEST_GUILESS_MAIN(TestMException)
#include "tst_mexception.moc"
