/*
 * Drives the new-scenario form through its child widgets and checks the header, chart, events and
 * AI files it writes. A typical test fills the form with enter, calls slotOk and then compares the
 * bytes on disk, the objects loaded from them or the questions the form asked. One isolated
 * environment is built in initTestCase and shared by the tests, while init empties its data
 * folder, so each test and each data row starts without scenario files. The paths come from the
 * form's own files function, and the tests rely on their order: header, chart, events, AI.
 */
#include "mernav/ai/mais.h"
#include "mernav/ai/maisconfig.h"
#include "mernav/model/battle.h"
#include "mernav/model/mships.h"
#include "mernav/record/mevents.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/moutputfile.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"
#include "mernav/storage/ui/mflags.h"
#include "mernav/storage/ui/mnewscenario.h"

#include "dialogtest.h"
#include "testutils.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace {
// The three time parts differ, so a swapped hour, minute or second would show up in the written
// h="13" m="40" s="5". It is UTC because the form holds its begin date that way.
const QDateTime tsushima(QDate(1905, 5, 27), QTime(13, 40, 5), Qt::UTC);

// Finds a widget at any depth by its object name, so the names in these tests must match those the
// form sets. A missing widget aborts the run with its name, which lets callers use the pointer
// unchecked.
template <typename T> T *field(MNewScenario &form, const char *name)
{
    T *widget = form.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no field %s", name);
    return widget;
}

// Types a value as a user does: select the field's text and type over it.
void type(QWidget *widget, const QString &text)
{
    // A line edit passes this cast; a combo box gives null here and its inner editor is taken
    // below. Another kind of widget, or a combo box that is not editable, would leave edit null,
    // so pass just these two.
    QLineEdit *edit = qobject_cast<QLineEdit *>(widget);
    if (auto *box = qobject_cast<QComboBox *>(widget))
        edit = box->lineEdit();
    edit->selectAll();
    // keyClicks sends nothing for an empty string, so the selected old text would stay; Delete
    // clears it.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Filled by position in braces: name, file, side 1, side 2. All four are strings, so the compiler
// accepts them in a wrong order.
struct Entries
{
    QString name;
    QString file;
    QString side1;
    QString side2;
};

// Replaces all the form's defaults that matter to the files, so a test does not depend on the wall
// clock or the preset names.
void enter(MNewScenario &form, const Entries &entries)
{
    type(field<QLineEdit>(form, "_name"), entries.name);
    type(field<QLineEdit>(form, "_fileName"), entries.file);
    type(field<QComboBox>(form, "_side1"), entries.side1);
    type(field<QComboBox>(form, "_side2"), entries.side2);
    // The type helper knows line edits and combo boxes only, so the date goes in through its
    // setter.
    field<QDateTimeEdit>(form, "_beginDate")->setDateTime(tsushima);
}

// The chart expected in a new scenario, compared byte for byte. It spans 30 minutes of longitude
// and 15 of latitude, which newScenarioLoads reads back as 0.5 by 0.25 degrees.
const QByteArray mapText = "<?xml version='1.0' encoding='UTF-8'?>\n"
                           "<Map>\n"
                           "  <Geometry>\n"
                           "    <BottomLeft X='E 0D 0M 0S' Y='N 60D 0M 0S' />\n"
                           "    <TopRight X='E 0D 30M 0S' Y='N 60D 15M 0S' />\n"
                           "  </Geometry>\n"
                           "</Map>\n";
const QByteArray aiText = "<?xml version='1.0' encoding='UTF-8'?>\n<AIs/>\n";
// An events file with a date and no events. The date is tsushima, the begin date that enter puts
// into the form.
const QByteArray eventsText = "<?xml version='1.0' encoding='UTF-8' ?>\n<Events>\n"
                              "  <Date Y=\"1905\" M=\"5\" D=\"27\" h=\"13\" m=\"40\" s=\"5\"/>\n"
                              "</Events>\n";
} // namespace

class TestMNewScenario : public QObject
{
    Q_OBJECT

    dialogtest::Home home;
    // Created in initTestCase and released in cleanupTestCase, so it lives across all test
    // functions and not just one.
    std::unique_ptr<testutils::IsolatedEnvironment> environment;
    // The folder in which the form places the header; the other three files go into a subfolder
    // named after the scenario file.
    QString data;

    // Index 0 is the header, 1 the chart, 2 the events file and 3 the AI file. The existing column
    // of existingTarget_data and the failure hook below use these numbers.
    QStringList files(const QString &base) const { return MNewScenario::files(data, base); }
    QList<QByteArray> contents(const QString &base) const
    {
        QList<QByteArray> result;
        for (const QString &file : files(base))
            result.append(testutils::readFile(file));
        return result;
    }

private slots:
    void initTestCase();
    void cleanupTestCase() { environment.reset(); }
    void init();
    void defaults();
    void writesTheFourFiles();
    void newScenarioLoads();
    void markupInTheEntries();
    void validation_data();
    void validation();
    void existingTarget_data();
    void existingTarget();
    void failedWriteLeavesNoHeader();
    void setHeader_data();
    void setHeader();
};

void TestMNewScenario::initTestCase()
{
    environment = std::make_unique<testutils::IsolatedEnvironment>();
    data = environment->path(QStringLiteral("data"));
    // The ship-class files every new scenario names, where the program folder has them.
    for (const char *country : {"russia", "japan"}) {
        // The relative name is kept in the copy because the written header says common/russia.xml,
        // and loading resolves that against the environment's folder. Without the copies
        // Battle::load would have no ship classes to read.
        const QString name = QStringLiteral("common/%1.xml").arg(QLatin1String(country));
        environment->write(name, testutils::readFile(QStringLiteral(MERNAV_SOURCE_DIR "/") + name));
    }
}

// Qt Test runs this before each test function and before each data row. Without it the files left
// by one "yes" row would raise a question in a later test, and the check in validation that the
// folder does not exist would fail. The common folder lies outside data and stays.
void TestMNewScenario::init()
{
    QDir(data).removeRecursively();
}

void TestMNewScenario::defaults()
{
    MNewScenario form(nullptr, QStringLiteral("editnewscenarios"));
    QCOMPARE(form.objectName(), QStringLiteral("editnewscenarios"));
    QCOMPARE(form.name(), QStringLiteral("Empty scenario"));
    QCOMPARE(field<QLineEdit>(form, "_fileName")->text(), QStringLiteral("new_scenario"));
    QCOMPARE(form.fileName(), data + QStringLiteral("/new_scenario.xml"));
    QComboBox *side = field<QComboBox>(form, "_side1");
    QStringList items;
    for (int i = 0; i < side->count(); ++i)
        items.append(side->itemText(i));
    // The positions matter elsewhere: setHeader_data expects Japan at index 1 and Russia at index
    // 2.
    QCOMPARE(items, QStringList({"Unknown", "Japan", "Russia"}));
    QCOMPARE(side->minimumHeight(), MFlags::size.height() + 8);
    // The sides of the shipped ship-class files: the form is valid as it opens.
    QCOMPARE(form.side1Name(), QStringLiteral("Russia"));
    QCOMPARE(form.side2Name(), QStringLiteral("Japan"));
    // Must exist before validate is called, as it records the boxes the form asks for. An empty
    // list afterwards shows that the defaults passed without a message.
    dialogtest::Answers answers;
    QVERIFY(form.validate());
    QVERIFY(answers.asked.isEmpty());
    QVERIFY(side->isEditable());
    // The begin date is the wall clock as it reads now, held without a zone.
    const QDateTime local = QDateTime::currentDateTime();
    QCOMPARE(form.beginDate().timeSpec(), Qt::UTC);
    // The local date and time are relabelled as UTC before the comparison, so the zone offset
    // drops out: 14:00 on a clock three hours ahead is compared as 14:00 UTC. The minute of slack
    // covers the time between building the form and this line.
    QVERIFY(qAbs(form.beginDate().secsTo(QDateTime(local.date(), local.time(), Qt::UTC))) < 60);
    // The header stores whole seconds, so milliseconds would be lost when the date is written and
    // read back.
    QCOMPARE(form.beginDate().time().msec(), 0);
}

// Compares each file byte for byte, so a change in spacing, quotes or element order in the writer
// must be repeated here.
void TestMNewScenario::writesTheFourFiles()
{
    MNewScenario form(nullptr, QStringLiteral("editnewscenarios"));
    enter(form, {QStringLiteral("Strait"), QStringLiteral("new_scenario"), QStringLiteral("Russia"),
                 QStringLiteral("Japan")});
    dialogtest::Answers answers;
    QVERIFY(form.slotOk(QStringLiteral("Line against line.")));
    QVERIFY(answers.asked.isEmpty());

    const QStringList targets = files(QStringLiteral("new_scenario"));
    QCOMPARE(targets.first(), data + QStringLiteral("/new_scenario.xml"));
    QCOMPARE(form.fileName(), targets.first());
    QCOMPARE(testutils::readFile(targets.at(1)), mapText);
    QCOMPARE(testutils::readFile(targets.at(2)), eventsText);
    QCOMPARE(testutils::readFile(targets.at(3)), aiText);
    // The header names its chart, events and AI files by full path but the ship classes by
    // relative path, hence the folder is spliced into the expected text three times.
    const QString folder = data + QStringLiteral("/new_scenario/");
    const QByteArray header =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<Scenario>\n"
        "  <Name>Strait</Name>\n"
        "  <Side1 Name=\"Russia\"/>\n"
        "  <Side2 Name=\"Japan\"/>\n"
        "  <ShipsFileName>common/russia.xml</ShipsFileName>\n"
        "  <ShipsFileName>common/japan.xml</ShipsFileName>\n"
        "  <MapFileName>" +
        folder.toUtf8() +
        "map.xml</MapFileName>\n"
        "  <EventsFileName>" +
        folder.toUtf8() +
        "events.xml</EventsFileName>\n"
        "  <AIFileName>" +
        folder.toUtf8() +
        "ai.xml</AIFileName>\n"
        "  <Description>Line against line.</Description>\n"
        "  <BeginDate Y=\"1905\" M=\"5\" D=\"27\" h=\"13\" m=\"40\" s=\"5\"/>\n"
        "</Scenario>\n";
    QCOMPARE(testutils::readFile(targets.first()), header);
}

// Checks the written files by reading them with the program's own loaders, where
// writesTheFourFiles checks just their text.
void TestMNewScenario::newScenarioLoads()
{
    MNewScenario form(nullptr, QStringLiteral("editnewscenarios"));
    enter(form, {QStringLiteral("Strait"), QStringLiteral("strait"), QStringLiteral("Russia"),
                 QStringLiteral("Japan")});
    QVERIFY(form.slotOk(QStringLiteral("Line against line.")));

    const MScenarioHeader header(form.fileName());
    QCOMPARE(header.name(), QStringLiteral("Strait"));
    QCOMPARE(header.side(1).name(), QStringLiteral("Russia"));
    QCOMPARE(header.side(2).name(), QStringLiteral("Japan"));
    QCOMPARE(header.description(), QStringLiteral("Line against line."));
    QCOMPARE(header.beginDate(), tsushima);
    // With no events recorded, the scenario ends at the moment it begins.
    QCOMPARE(header.endDate(), tsushima);
    // The relative ship-class names of the header come back as full paths in the environment's
    // folder.
    QCOMPARE(header.shipsFileNames(),
             QStringList({environment->path(QStringLiteral("common/russia.xml")),
                          environment->path(QStringLiteral("common/japan.xml"))}));
    const QStringList targets = files(QStringLiteral("strait"));
    QCOMPARE(header.mapFileName(), targets.at(1));
    QCOMPARE(header.eventsFileName(), targets.at(2));
    QCOMPARE(header.aiFileName(), targets.at(3));

    const MSeaMap chart(header.mapFileName());
    // The rectangle is x, y, width, height in degrees: it starts at 0 E, 60 N and is 30/60 = 0.5
    // wide and 15/60 = 0.25 high.
    QCOMPARE(chart.geometry(), QRectF(0.0, 60.0, 0.5, 0.25));

    // The whole scenario opens: ship classes, chart, record and AI file.
    Battle battle(MScenarioStart{form.fileName(), tsushima});
    battle.load();
    QCOMPARE(battle.currentTime(), tsushima);
    QCOMPARE(battle.events()->size(), std::size_t(0));
    // Takes a pointer to the battle, so it is declared after it and destroyed before it.
    MAIs ais(&battle);
    // Building the object is the check: an exception from reading the AI file would fail the test.
    const MAIsConfig config(header.aiFileName(), &ais);
}

// The entries land in different places of the XML: the name and description as element text, the
// side as an attribute value. A bare & would make the file ill-formed, and an unescaped
// </Description> would end its element early, so loading the header and getting the same strings
// back shows that each place is escaped.
void TestMNewScenario::markupInTheEntries()
{
    MNewScenario form(nullptr, QStringLiteral("editnewscenarios"));
    const QString name = QStringLiteral("Port <Arthur> & \"Dalny\"");
    const QString side = QStringLiteral("Ships & 'boats' <1>");
    enter(form, {name, QStringLiteral("markup"), side, QStringLiteral("Japan")});
    QVERIFY(form.slotOk(QStringLiteral("</Description> & more")));
    const MScenarioHeader header(form.fileName());
    QCOMPARE(header.name(), name);
    QCOMPARE(header.side(1).name(), side);
    QCOMPARE(header.description(), QStringLiteral("</Description> & more"));
}

// Each row holds the entries, the message expected and the object name of the field that should
// receive the focus.
void TestMNewScenario::validation_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("side1");
    QTest::addColumn<QString>("side2");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");

    const QString fileCaption = QStringLiteral("Enter file name");
    const QString sideCaption = QStringLiteral("Enter side name");
    QTest::newRow("empty file name")
        << ""
        << "Russia"
        << "Japan" << fileCaption << "File name cannot be empty. Please, enter file name"
        << "_fileName";
    QTest::newRow("equal sides") << "x"
                                 << "Japan"
                                 << "Japan" << sideCaption << "Side names should be different"
                                 << "_side1";
    QTest::newRow("empty side 2") << "x"
                                  << "Japan"
                                  << "" << sideCaption << "Side name cannot be empty"
                                  << "_side2";
    QTest::newRow("empty side 1") << "x"
                                  << ""
                                  << "Japan" << sideCaption << "Side name cannot be empty"
                                  << "_side1";
    // Both side rules are broken here. The expected text shows that the sides are compared before
    // they are tested for being empty; swapping those checks changes the message.
    QTest::newRow("two empty sides are equal")
        << "x"
        << ""
        << "" << sideCaption << "Side names should be different"
        << "_side1";
    const QString folderText = QStringLiteral(
        "File name cannot contain a folder or begin with '.'. Please, enter file name");
    QTest::newRow("a folder part") << "../outside"
                                   << "Russia"
                                   << "Japan" << fileCaption << folderText << "_fileName";
    // Has no slash, so this row is caught by the leading dot alone, while "../outside" breaks both
    // parts of the rule.
    QTest::newRow("the parent folder") << ".."
                                       << "Russia"
                                       << "Japan" << fileCaption << folderText << "_fileName";
}

void TestMNewScenario::validation()
{
    QFETCH(QString, file);
    QFETCH(QString, side1);
    QFETCH(QString, side2);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, focus);

    // The form sits in a window so that focusWidget can tell which child holds the focus. The
    // window owns the form and deletes it.
    QWidget window;
    auto *form = new MNewScenario(&window, QStringLiteral("editnewscenarios"));
    window.show();
    enter(*form, {QStringLiteral("Name"), file, side1, side2});
    // Parks the focus on a field no row expects, so the later check passes only if slotOk moved
    // it.
    field<QLineEdit>(*form, "_name")->setFocus();

    // One scripted answer closes the message box; without it the call would have nothing to reply
    // with.
    dialogtest::Answers answers({QMessageBox::Ok});
    QVERIFY(!form->slotOk(QString()));
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().kind, MDialogs::Kind::Information);
    QCOMPARE(answers.asked.first().caption, caption);
    QCOMPARE(answers.asked.first().text, text);
    // A combo box takes the focus in its line edit.
    QWidget *focused = window.focusWidget();
    if (qobject_cast<QComboBox *>(focused->parentWidget()))
        focused = focused->parentWidget();
    QCOMPARE(focused->objectName(), focus);
    // A refused form must not leave even an empty folder. This holds as a check because init
    // removed the folder before the row.
    QVERIFY(!QFileInfo::exists(data));
}

void TestMNewScenario::existingTarget_data()
{
    // An index into the list returned by files, telling which one file is on disk before the form
    // is accepted.
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("answer");

    // Any of the four files, not only the header, is only replaced after a yes.
    QTest::newRow("header, no") << 0 << int(QMessageBox::No);
    QTest::newRow("chart, no") << 1 << int(QMessageBox::No);
    QTest::newRow("AI file, no") << 3 << int(QMessageBox::No);
    // Closing the box without a choice counts as a no.
    QTest::newRow("box closed") << 0 << int(QMessageBox::NoButton);
    QTest::newRow("header, yes") << 0 << int(QMessageBox::Yes);
    QTest::newRow("events file, yes") << 2 << int(QMessageBox::Yes);
}

void TestMNewScenario::existingTarget()
{
    QFETCH(int, existing);
    QFETCH(int, answer);

    const QStringList targets = files(QStringLiteral("taken"));
    const QByteArray old = "old content";
    // write takes a path relative to the environment's folder, while files returns full paths, so
    // the target is converted first.
    environment->write(QDir(environment->home.path()).relativeFilePath(targets.at(existing)), old);

    MNewScenario form(nullptr, QStringLiteral("editnewscenarios"));
    enter(form, {QStringLiteral("Taken"), QStringLiteral("taken"), QStringLiteral("Russia"),
                 QStringLiteral("Japan")});
    dialogtest::Answers answers({answer});
    const bool written = form.slotOk(QString());
    // One question is expected for the one file that exists; the three missing ones raise none.
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first().kind, MDialogs::Kind::Question);
    QCOMPARE(answers.asked.first().caption, QStringLiteral("File exists"));
    QCOMPARE(answers.asked.first().text,
             QStringLiteral("File \n'%1'\nalready exists. Do you want to overwrite it?")
                 .arg(targets.at(existing)));
    QCOMPARE(written, answer == QMessageBox::Yes);
    // After a yes all four files are new, and the old one is seen to be replaced because "old
    // content" does not start with "<?xml". After a no the old file is intact and the others were
    // not created, so the question must come before the first write.
    for (int i = 0; i < targets.size(); ++i) {
        if (written)
            QVERIFY(testutils::readFile(targets.at(i)).startsWith("<?xml"));
        else if (i == existing)
            QCOMPARE(testutils::readFile(targets.at(i)), old);
        else
            QVERIFY(!QFileInfo::exists(targets.at(i)));
    }
}

// Pins the order of writing: chart, then events, with the header after them. A header on disk
// therefore names files that were completed before it.
void TestMNewScenario::failedWriteLeavesNoHeader()
{
    MNewScenario form(nullptr, QStringLiteral("editnewscenarios"));
    enter(form, {QStringLiteral("Full disk"), QStringLiteral("full"), QStringLiteral("Russia"),
                 QStringLiteral("Japan")});
    const QStringList targets = files(QStringLiteral("full"));
    // Makes the write of the events file, index 2, fail. The hook is static and holds targets by
    // reference, so it must not outlive this function.
    MOutputFile::setFailureHook([&](const QString &name) { return name == targets.at(2); });
    // Stays empty if nothing is thrown, and the startsWith check below then fails.
    QString message;
    try {
        form.slotOk(QString());
    } catch (const MOutputException &e) {
        message = e.message();
    }
    // Cleared before the checks, because a failing QVERIFY returns at once and would leave the
    // hook set for later tests.
    MOutputFile::setFailureHook({});
    QVERIFY2(message.startsWith(QStringLiteral("Error writing to file '%1'").arg(targets.at(2))),
             qPrintable(message));
    // The chart was complete before; no header names the incomplete set.
    QVERIFY(QFileInfo::exists(targets.at(1)));
    QVERIFY(!QFileInfo::exists(targets.at(2)));
    QVERIFY(!QFileInfo::exists(targets.at(0)));
}

void TestMNewScenario::setHeader_data()
{
    QTest::addColumn<QString>("side1");
    QTest::addColumn<QString>("side2");
    QTest::addColumn<int>("index1");
    QTest::addColumn<int>("index2");
    QTest::addColumn<QStringList>("items1");

    const QStringList known{"Unknown", "Japan", "Russia"};
    QTest::newRow("known names") << "Russia"
                                 << "Japan" << 2 << 1 << known;
    // The match ignores case, and the form then shows the item's own spelling: "RUSSIA" selects
    // index 2, and side1Name gives "Russia".
    QTest::newRow("capitals select the country") << "RUSSIA"
                                                 << "japan" << 2 << 1 << known;
    // The text of the current item, index 0, is overwritten, so "Unknown" becomes "Pirates" and
    // the list keeps three items.
    QTest::newRow("an unknown name takes the current item")
        << "Pirates"
        << "Japan" << 0 << 1 << QStringList({"Pirates", "Japan", "Russia"});
}

void TestMNewScenario::setHeader()
{
    QFETCH(QString, side1);
    QFETCH(QString, side2);
    QFETCH(int, index1);
    QFETCH(int, index2);
    QFETCH(QStringList, items1);

    // The file lies in the data folder, so init removes it before the next row. Its name has two
    // dots to tell "port" from "port.arthur", and its BeginDate has no seconds, which are read as
    // 0.
    const QString path = environment->write(
        QStringLiteral("data/port.arthur.xml"),
        QStringLiteral("<Scenario><Name>Port Arthur</Name><Side1 Name='%1'/><Side2 Name='%2'/>"
                       "<ShipsFileName>common/russia.xml</ShipsFileName>"
                       "<MapFileName>m.xml</MapFileName><EventsFileName>e.xml</EventsFileName>"
                       "<BeginDate Y='1904' M='2' D='9' h='11' m='45'/></Scenario>")
            .arg(side1, side2)
            .toUtf8());
    const MScenarioHeader header(path);

    MNewScenario form(nullptr, QStringLiteral("new_scenario"));
    form.setHeader(header);
    QComboBox *box1 = field<QComboBox>(form, "_side1");
    QComboBox *box2 = field<QComboBox>(form, "_side2");
    QCOMPARE(box1->currentIndex(), index1);
    QCOMPARE(box2->currentIndex(), index2);
    QStringList items;
    for (int i = 0; i < box1->count(); ++i)
        items.append(box1->itemText(i));
    QCOMPARE(items, items1);
    QCOMPARE(form.side1Name(), items1.at(index1));
    QCOMPARE(form.name(), QStringLiteral("Port Arthur"));
    QCOMPARE(form.beginDate(), QDateTime(QDate(1904, 2, 9), QTime(11, 45), Qt::UTC));
    // The file name up to its first dot, and it cannot be changed.
    QLineEdit *file = field<QLineEdit>(form, "_fileName");
    QCOMPARE(file->text(), QStringLiteral("port"));
    QVERIFY(!file->isEnabled());
    // A name no country has shows the Unknown flag.
    const QImage unknown = MFlags::flag(MScenarioSide::Unknown).toImage();
    // Two null images would compare equal, so the flag picture must be known to exist before the
    // icons are compared.
    QVERIFY(!unknown.isNull());
    // The icon's pixmap may use another pixel format than the flag it was made from. Both are
    // converted to one format, so that the pixels alone decide.
    QCOMPARE(
        box1->itemIcon(index1).pixmap(MFlags::size).toImage().convertToFormat(unknown.format()),
        MFlags::flag(MScenarioSide::countryOf(side1)).toImage().convertToFormat(unknown.format()));
}

// The widgets need an application object, which this macro creates. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMNewScenario)
#include "tst_mnewscenario.moc"
