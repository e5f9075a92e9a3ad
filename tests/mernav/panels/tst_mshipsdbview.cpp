// The ships database dock of the Edit window, used as a user would: one branch per
// ships file with its nested groups, ships greyed once placed on the map and usable
// again once removed, the text a drag carries, the ships-file errors, "Add ships"
// showing the new file, and the dock's place in stored layouts.

#include "mernav/map/mcentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/mships.h"
#include "mernav/panels/mshipsdbview.h"
#include "mernav/record/meventgroup.h"
#include "mernav/shell/mapplication.h"
#include "mernav/shell/mdialogs.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/mmainwindowstateedit.h"
#include "mernav/storage/mexception.h"
#include "testutils.h"

#include <QAction>
#include <QDockWidget>
#include <QDrag>
#include <QMainWindow>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// The Edit window's dock layout is kept under this key. init() clears it, and the layout test
// writes a prepared state into it as base64 text.
const QString editLayout = QStringLiteral("MainWindow/DockWindowsEdit");
QString answerFile; // what the open-file dialog is answered with
// Texts of the critical dialogs raised since init() last ran, so a count taken in a test covers
// that test or data row alone.
QStringList errorsShown;

// Answers each dialog in place of the user, so no test blocks on a modal window. Questions get No
// and the rest get Ok, always with a Rejected result; an open-file request is also given
// answerFile, which is empty unless the test has set it.
MDialogs::Answer hook(const MDialogs::Request &request)
{
    MDialogs::Answer answer;
    answer.button = request.kind == MDialogs::Kind::Question ? QMessageBox::No : QMessageBox::Ok;
    answer.result = QDialog::Rejected;
    if (request.kind == MDialogs::Kind::OpenFile)
        answer.fileName = answerFile;
    if (request.kind == MDialogs::Kind::Critical)
        errorsShown.append(request.text);
    return answer;
}

// A group inside a group, followed by a ship at the outer level, shows both nesting and order.
// Names must stay unique across the two ships files, because item() returns null when a name
// matches more than once.
const QByteArray homeFleet = R"(<?xml version='1.0' encoding='UTF-8'?>
<Ships Name="Home Fleet">
  <Ships Name="Battle Division">
    <Ship Name="Ajax" VesselType="Battleship" Speed="18"/>
    <Ship Name="Bellona" VesselType="ArmoredCruiser" Speed="20"/>
    <Ships Name="Scouts">
      <Ship Name="Comet" VesselType="Destroyer" Speed="27"/>
    </Ships>
  </Ships>
  <Ship Name="Dart" VesselType="TorpedoBoat" Speed="24"/>
</Ships>
)";

const QByteArray channelSquadron = R"(<?xml version='1.0' encoding='UTF-8'?>
<Ships Name="Channel Squadron">
  <Ship Name="Eagle" VesselType="ProtectedCruiser" Speed="19"/>
  <Ship Name="Falcon" VesselType="GunBoat" Speed="13"/>
</Ships>
)";

// "Home Fleet(Battle Division(Ajax,...),Dart)": the list's shape and order.
QString shape(const QTreeWidgetItem *item)
{
    // Recurses depth first: "Scouts" holding "Comet" becomes "Scouts(Comet)". An item without
    // children yields its bare name, so an empty group would look the same as a ship.
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << shape(item->child(i));
    return text + QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString shape(const QTreeWidget *list)
{
    QStringList branches;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        branches << shape(list->topLevelItem(i));
    return branches.join(QLatin1Char('|'));
}

} // namespace

// Qt Test runs init() and cleanup() around every test slot, and around each row of a _data table,
// so each run enters Edit mode afresh. The helpers look up window, dock and items at each call
// instead of keeping pointers, since the tests leave and re-enter Edit mode on the way.
class TestMShipsDbView : public QObject
{
    Q_OBJECT

public:
    explicit TestMShipsDbView(const QString &home) : _home(home) {}

private slots:
    void init();
    void cleanup();

    void oneBranchPerShipsFile();
    void groupsAreFoldersAndNeverDragged();
    void placedShipsAreGreyUntilRemoved();
    void dragCarriesEverySelectedName_data();
    void dragCarriesEverySelectedName();
    void readShipsFileErrors_data();
    void readShipsFileErrors();
    void addShipsShowsTheNewBranch_data();
    void addShipsShowsTheNewBranch();
    void layoutsKeepOrPlaceTheDock();

private:
    MMainWindow *window() const { return MApplication::instance()->mainWindow(); }
    Battle *battle() const { return MApplication::instance()->battle(); }
    MShipsDbView *dock() const
    {
        // Outside Edit mode the cast gives null. list() and item() go through this pointer
        // unchecked, so they may only be used after loadEdit() has succeeded.
        auto *state = qobject_cast<MMainWindowStateEdit *>(window()->state());
        return state ? state->shipsDbView() : nullptr;
    }
    MShipsListView *list() const { return dock()->list(); }
    QTreeWidgetItem *item(const QString &name) const
    {
        // The recursive match also finds ships inside nested groups. Null stands for both a
        // missing name and an ambiguous one.
        const QList<QTreeWidgetItem *> found =
            list()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.constFirst() : nullptr;
    }
    void loadEdit();
    // Clicks the items as a user would: the first plainly, the others with Ctrl.
    void select(const QStringList &names);
    void drop(const QStringList &names);

    QString _home;
};

void TestMShipsDbView::init()
{
    errorsShown.clear();
    answerFile.clear();
    // Every test starts from the default layout.
    QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav")).remove(editLayout);
    // Must come after the stored layout is removed, because entering Edit mode is what reads it.
    loadEdit();
}

void TestMShipsDbView::loadEdit()
{
    // The start time equals the BeginDate in the scenario header and the date in the events file,
    // 20 May 1905 at 10:00.
    MApplication::instance()->setMode(Edit, {_home + QStringLiteral("/data/dbtest.xml"),
                                             QDateTime(QDate(1905, 5, 20), QTime(10, 0), Qt::UTC)});
    QVERIFY2(battle(), "the scenario did not load");
    QVERIFY(dock());
    // Children of a collapsed group have no rectangle on screen, and select() needs one to click
    // on.
    list()->expandAll();
}

void TestMShipsDbView::cleanup()
{
    // Leaving Edit mode also stores the window's layout, which is why init() has to remove it
    // again before the next test.
    MApplication::instance()->setMode(Undefined, MScenarioStart());
}

void TestMShipsDbView::select(const QStringList &names)
{
    // A plain first click replaces any earlier selection; the Ctrl clicks then add to it. Ctrl
    // toggles, so a name listed twice would end up unselected. The last item clicked becomes the
    // current one, which the drag tests rely on.
    bool first = true;
    for (const QString &name : names) {
        QTreeWidgetItem *target = item(name);
        // A failed check returns from this helper only. The test is marked as failed, but its
        // caller carries on with the next statement.
        QVERIFY2(target, qPrintable(name));
        // Scrolling comes first because the rectangle read next is relative to the visible part of
        // the list.
        list()->scrollToItem(target);
        const QRect rect = list()->visualItemRect(target);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier, rect.center());
        first = false;
    }
}

// Drags the names onto the middle of the map and lets the placing events run.
void TestMShipsDbView::drop(const QStringList &names)
{
    auto *map = window()->findChild<MCentralEdit *>();
    QVERIFY(map);
    QMimeData data;
    QString text;
    // Each name is followed by a tab, the last one included: Ajax and Eagle give "Ajax\tEagle\t",
    // the same form that createDrag() produces.
    for (const QString &name : names)
        text += name + QLatin1Char('\t');
    data.setText(text);
    const QPoint at = map->viewport()->rect().center();
    // The events are built by hand and sent to the viewport, where Qt delivers drops for a
    // scrolling view. The enter event goes first, as in a real drag, and Qt creates it unaccepted,
    // so the check below proves that the map took the text.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(map->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(map->viewport(), &dropped);
    QCoreApplication::processEvents();
}

void TestMShipsDbView::oneBranchPerShipsFile()
{
    QCOMPARE(dock()->objectName(), QStringLiteral("shipsdbview"));
    QCOMPARE(dock()->windowTitle(), QStringLiteral("Ships Db"));
    QCOMPARE(dock()->whatsThis(),
             QStringLiteral("<b>Ships Db</b><br><br>To add ship to the scenario select it in this "
                            "window and drag into map or into <b>Ships tree</b> window<br><br>"
                            "Additional ships database files can be added to this list using "
                            "<b>File/Properties...</b> menu. How to create additional ships files "
                            "see online documentation"));
    // isHidden() reports only an explicit hide, so the check does not depend on the main window
    // being on screen.
    QVERIFY(!dock()->isHidden());
    QCOMPARE(window()->dockWidgetArea(dock()), Qt::LeftDockWidgetArea);
    QCoreApplication::processEvents(); // the layout settles
    QCOMPARE(dock()->width(), 184);
    QCOMPARE(list()->objectName(), QStringLiteral("shipslistview"));
    QCOMPARE(list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list()->headerItem()->text(0), QStringLiteral("Name"));
    // Branches follow the order of the ShipsFileName entries in the scenario header, and items
    // keep the order of their file.
    QCOMPARE(shape(list()), QStringLiteral("Home Fleet(Battle Division(Ajax,Bellona,Scouts(Comet)),"
                                           "Dart)|Channel Squadron(Eagle,Falcon)"));
    // Nothing of the scenario is placed yet: every ship can be taken.
    for (QTreeWidgetItemIterator it(list()); *it; ++it)
        QVERIFY2((*it)->flags() & Qt::ItemIsSelectable, qPrintable((*it)->text(0)));
}

void TestMShipsDbView::groupsAreFoldersAndNeverDragged()
{
    const QImage closed = list()->closedFolder().toImage();
    const QImage open = list()->openFolder().toImage();
    QCOMPARE(closed.size(), QSize(16, 16));
    QCOMPARE(open.size(), QSize(16, 16));
    // Were the two pictures equal, the On and Off comparisons below could not tell an open folder
    // from a closed one.
    QVERIFY(closed != open);
    const QSize iconSize(16, 16);
    for (QTreeWidgetItemIterator it(list()); *it; ++it) {
        QTreeWidgetItem *entry = *it;
        const QString name = entry->text(0);
        const QImage shown = entry->icon(0).pixmap(iconSize).toImage();
        // find() knows every group and ship of the database, placed or not. The tests below use
        // findShip() instead, which gives null for a ship that has been taken off the map.
        BattleObject *object = battle()->ships()->find(name);
        QVERIFY2(object, qPrintable(name));
        if (object->isGroup()) {
            QVERIFY2(!(entry->flags() & Qt::ItemIsDragEnabled), qPrintable(name));
            // The view draws an open group in the icon's On state.
            const QIcon icon = entry->icon(0);
            QCOMPARE(icon.pixmap(iconSize, QIcon::Normal, QIcon::Off).toImage(), closed);
            QCOMPARE(icon.pixmap(iconSize, QIcon::Normal, QIcon::On).toImage(), open);
        } else {
            QVERIFY2(entry->flags() & Qt::ItemIsDragEnabled, qPrintable(name));
            // The ship's own picture, its type's, at list size.
            const QImage expected =
                QPixmap::fromImage(object->icon().scaled(iconSize, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation))
                    .toImage();
            // Two null images compare equal, so a missing picture would otherwise pass the
            // comparison below.
            QVERIFY2(!expected.isNull(), qPrintable(name));
            QCOMPARE(shown, expected);
        }
    }
    // A group as the current item starts no drag, whatever else is selected.
    select({QStringLiteral("Ajax"), QStringLiteral("Scouts")});
    QCOMPARE(list()->currentItem(), item(QStringLiteral("Scouts")));
    QVERIFY(!list()->createDrag());
}

void TestMShipsDbView::placedShipsAreGreyUntilRemoved()
{
    // The two ships come from different ships files, so the greying is checked across branches.
    select({QStringLiteral("Ajax"), QStringLiteral("Eagle")});
    QCOMPARE(list()->currentItem(), item(QStringLiteral("Eagle")));
    // Taken before the drop, as the reference for both the greyed picture and the restored one.
    const QImage normal = item(QStringLiteral("Ajax"))->icon(0).pixmap(16, 16).toImage();
    // Feeding the list's own names to the map checks that the two sides agree on them.
    drop(list()->draggedNames());
    QVERIFY(battle()->ships()->findShip(QStringLiteral("Ajax")));
    QVERIFY(battle()->ships()->findShip(QStringLiteral("Eagle")));

    for (const QString &name : {QStringLiteral("Ajax"), QStringLiteral("Eagle")}) {
        QTreeWidgetItem *placed = item(name);
        // The mask holds both flags, so the check passes only when neither is set.
        QVERIFY2(!(placed->flags() & (Qt::ItemIsSelectable | Qt::ItemIsDragEnabled)),
                 qPrintable(name));
        QVERIFY2(!placed->isSelected(), qPrintable(name));
        QCOMPARE(placed->foreground(0).color(),
                 list()->palette().color(QPalette::Disabled, QPalette::Text));
    }
    QVERIFY(item(QStringLiteral("Ajax"))->icon(0).pixmap(16, 16).toImage() != normal);
    // Optional: with this variable naming a folder, a picture of the window with greyed ships is
    // saved there. The checks do not depend on it.
    const QString shots = qEnvironmentVariable("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty())
        window()->grab().save(shots + QStringLiteral("/shipsdbview.png"));
    // Placing must clear the current item as well as the selection, as a drag starts from the
    // current item.
    QVERIFY(!list()->currentItem());
    QVERIFY(list()->draggedNames().isEmpty());
    // A click on a placed ship selects nothing.
    select({QStringLiteral("Ajax")});
    QVERIFY(list()->selectedItems().isEmpty());
    QVERIFY(item(QStringLiteral("Bellona"))->flags() & Qt::ItemIsDragEnabled);

    // Removed from the scenario, the ship goes back into the database and can be
    // taken again; the other one stays placed.
    window()->state()->registerEvent(std::make_unique<MEventGroupRemove>(
                                         QStringLiteral("Ajax"), battle(), battle()->currentTime()),
                                     false, false);
    // Lets the list catch up with the removal before its items are read.
    QCoreApplication::processEvents();
    QVERIFY(!battle()->ships()->findShip(QStringLiteral("Ajax")));
    // Looked up again by name, so the check does not rely on the earlier item having survived the
    // update.
    QTreeWidgetItem *back = item(QStringLiteral("Ajax"));
    QVERIFY(back->flags() & Qt::ItemIsSelectable);
    QVERIFY(back->flags() & Qt::ItemIsDragEnabled);
    QCOMPARE(back->icon(0).pixmap(16, 16).toImage(), normal);
    QVERIFY(!(item(QStringLiteral("Eagle"))->flags() & Qt::ItemIsSelectable));
    select({QStringLiteral("Ajax")});
    QCOMPARE(list()->draggedNames(), QStringList{QStringLiteral("Ajax")});
}

void TestMShipsDbView::dragCarriesEverySelectedName_data()
{
    QTest::addColumn<QStringList>("clicked"); // in the order clicked; the last is current
    QTest::addColumn<QString>("text");
    // The text follows the list from top to bottom, not the clicks: Dart, Ajax, Falcon are
    // clicked, but Ajax stands above Dart in the first branch and Falcon is in the second.
    QTest::newRow("three ships") << QStringList{"Dart", "Ajax", "Falcon"}
                                 << QStringLiteral("Ajax\tDart\tFalcon\t");
    // A selected group does not prevent the drag while a ship is current. Ajax is clicked last, so
    // the drag starts, and the group's name travels in the text along with the ships'.
    QTest::newRow("a group and two ships") << QStringList{"Battle Division", "Bellona", "Ajax"}
                                           << QStringLiteral("Battle Division\tAjax\tBellona\t");
    QTest::newRow("one ship") << QStringList{"Comet"} << QStringLiteral("Comet\t");
}

void TestMShipsDbView::dragCarriesEverySelectedName()
{
    QFETCH(QStringList, clicked);
    QFETCH(QString, text);
    select(clicked);
    QCOMPARE(list()->currentItem(), item(clicked.constLast()));
    // The drag is never executed here, so the test owns it and frees it.
    std::unique_ptr<QDrag> drag(list()->createDrag());
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->text(), text);
    QCOMPARE(drag->pixmap().toImage(), list()->currentItem()->icon(0).pixmap(16, 16).toImage());
    QCOMPARE(list()->draggedNames().join(QLatin1Char('\t')) + QLatin1Char('\t'), text);
}

void TestMShipsDbView::readShipsFileErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("File does not exists");
    // The parser's own words are Qt's; ours are around them, with its line and column.
    QTest::newRow("broken XML") << QByteArray("<?xml version='1.0'?>\n<Ships Name=\"X\">\n"
                                              "  <Ship Name=\"Y\"\n</Ships>\n")
                                << QStringLiteral("Error parsing file: '*' Line '4', Column '*'");
    // Well-formed XML with the wrong root element, so the error comes from the content check and
    // not from the parser.
    QTest::newRow("not a ships file")
        << QByteArray("<Map/>") << QStringLiteral("Element is not 'Ships' but 'Map'");
}

void TestMShipsDbView::readShipsFileErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString relative = QStringLiteral("common/bad.xml");
    // The home folder lasts for the whole run, so a file left by an earlier row would spoil the
    // "missing file" case.
    QFile::remove(_home + QLatin1Char('/') + relative);
    if (!content.isEmpty()) {
        // The inner scope closes the file, and so flushes it, before it is read below.
        QFile file(_home + QLatin1Char('/') + relative);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString before = shape(list());
    bool thrown = false;
    // The caller owns what readShipsFile() returns, hence the delete. When it throws, there is
    // nothing to free.
    try {
        // A relative name is the program folder's.
        delete MShipsDbView::readShipsFile(relative);
    } catch (const MConfigException &error) {
        thrown = true;
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QRegularExpression::escape(message).replace(
                QStringLiteral("\\*"), QStringLiteral(".*"))));
        QVERIFY2(pattern.match(error.message()).hasMatch(), qPrintable(error.message()));
    }
    // Without this flag, a call that returned normally would skip the catch block and pass.
    QVERIFY(thrown);
    // Shown in the panel, the failing file leaves the list as it was.
    QVERIFY_THROWS_EXCEPTION(MConfigException, dock()->addShipsFile(relative));
    QCOMPARE(shape(list()), before);
}

void TestMShipsDbView::addShipsShowsTheNewBranch_data()
{
    QTest::addColumn<QString>("file");  // relative: in the program folder
    QTest::addColumn<QString>("added"); // the new branch, empty: none
    QTest::newRow("ships file") << QStringLiteral(MERNAV_FIXTURES "/ships/squadron.xml")
                                << QStringLiteral("Test Squadron(First Division(Alpha,Bravo),"
                                                  "Charlie)");
    // The scenario header already names this file, so adding it again must be refused.
    QTest::newRow("a ships file already listed")
        << QStringLiteral("common/dbtest-second.xml") << QString();
}

void TestMShipsDbView::addShipsShowsTheNewBranch()
{
    QFETCH(QString, file);
    QFETCH(QString, added);
    answerFile = QDir::isAbsolutePath(file) ? file : _home + QLatin1Char('/') + file;
    const QString before = shape(list());
    // The action opens the file dialog, which hook() answers with answerFile.
    window()->state()->findChild<QAction *>(QStringLiteral("fileLoadShips"))->trigger();
    // loadEdit() expanded only the branches that existed then; the new one must be open before
    // Charlie can be clicked.
    list()->expandAll();
    if (added.isEmpty()) {
        // Exactly one error, and a list that has not gained a second copy of the branch.
        QCOMPARE(errorsShown.size(), 1);
        QCOMPARE(shape(list()), before);
        return;
    }
    QVERIFY2(errorsShown.isEmpty(), qPrintable(errorsShown.join(QLatin1Char('\n'))));
    QCOMPARE(shape(list()), before + QLatin1Char('|') + added);
    // The new ships are in the battle's database: free to place.
    QTreeWidgetItem *alpha = item(QStringLiteral("Alpha"));
    QVERIFY(alpha->flags() & Qt::ItemIsDragEnabled);
    select({QStringLiteral("Charlie")});
    drop(list()->draggedNames());
    QVERIFY(battle()->ships()->findShip(QStringLiteral("Charlie")));
    QVERIFY(!(item(QStringLiteral("Charlie"))->flags() & Qt::ItemIsSelectable));
}

void TestMShipsDbView::layoutsKeepOrPlaceTheDock()
{
    // The way through Undefined matters: leaving Edit mode stores the layout, and entering it
    // again restores it.
    const auto reload = [this] {
        MApplication::instance()->setMode(Undefined, MScenarioStart());
        loadEdit();
    };
    // Closed by the user, it stays closed next time.
    dock()->close();
    reload();
    QVERIFY(dock()->isHidden());
    // A layout stored before the window had the dock: the dock takes its default place.
    QMainWindow before;
    auto *log = new QDockWidget(&before);
    // saveState() identifies docks by object name. This state knows only "log" and has no entry
    // for "shipsdbview".
    log->setObjectName(QStringLiteral("log"));
    before.addDockWidget(Qt::BottomDockWidgetArea, log);
    MApplication::instance()->setMode(Undefined, MScenarioStart()); // stores its own layout
    // Written only after Edit mode has been left; done earlier, the window storing its own layout
    // would overwrite it.
    QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"))
        .setValue(editLayout, QString::fromLatin1(before.saveState().toBase64()));
    loadEdit();
    // The dock was closed in the first half of the test, so being visible here shows that its
    // default place was applied.
    QVERIFY(!dock()->isHidden());
    QCOMPARE(window()->dockWidgetArea(dock()), Qt::LeftDockWidgetArea);
}

namespace {

// Creates the parent folders as needed and succeeds only when every byte was taken. A folder that
// could not be made shows up as a failed open.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A scenario of its own on two small ships files, nothing placed yet.
bool writeScenario(const QString &home)
{
    // The paths are relative to the home folder and must match those written at the end of this
    // function.
    const QByteArray header = R"(<?xml version='1.0' encoding='UTF-8'?>
<Scenario>
  <Name>Ships Db test</Name>
  <Side1 Name="Russia"/>
  <Side2 Name="Japan"/>
  <ShipsFileName>common/dbtest-first.xml</ShipsFileName>
  <ShipsFileName>common/dbtest-second.xml</ShipsFileName>
  <MapFileName>data/dbtest/map.xml</MapFileName>
  <EventsFileName>data/dbtest/events.xml</EventsFileName>
  <AIFileName>data/dbtest/ai.xml</AIFileName>
  <BeginDate Y="1905" M="5" D="20" h="10" m="0"/>
</Scenario>
)";
    const QByteArray map = R"(<?xml version='1.0' encoding='UTF-8'?>
<Map>
  <Geometry>
    <BottomLeft X="E 130D 0M 0S" Y="N 34D 24M 0S"/>
    <TopRight X="E 130D 36M 0S" Y="N 34D 44M 0S"/>
  </Geometry>
</Map>
)";
    // Holds only the starting date, so no ship is on the map when a test begins.
    const QByteArray events = "<?xml version='1.0' encoding='UTF-8'?>\n<Events>\n"
                              "  <Date Y=\"1905\" M=\"5\" D=\"20\" h=\"10\" m=\"0\"/>\n</Events>\n";
    const QByteArray ai = "<?xml version='1.0' encoding='UTF-8'?>\n<AIs/>\n";
    // Stops at the first file that fails, and main() then exits with 1 before any test runs.
    return writeFile(home + QStringLiteral("/data/dbtest.xml"), header) &&
           writeFile(home + QStringLiteral("/data/dbtest/map.xml"), map) &&
           writeFile(home + QStringLiteral("/data/dbtest/events.xml"), events) &&
           writeFile(home + QStringLiteral("/data/dbtest/ai.xml"), ai) &&
           writeFile(home + QStringLiteral("/common/dbtest-first.xml"), homeFleet) &&
           writeFile(home + QStringLiteral("/common/dbtest-second.xml"), channelSquadron);
}

} // namespace

// Written out instead of using a Qt Test macro, because the folders, the environment and the
// dialog hook must all be ready before the application object exists.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    QTemporaryDir config;
    if (!home.isValid() || !config.isValid() || !writeScenario(home.path()))
        return 1;
    qputenv("MERNAV_HOME", home.path().toUtf8());
    // On Linux, QSettings keeps its files under this folder, so the tests neither read nor change
    // the user's own settings.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    MDialogs::setHook(hook);
    int status = 0;
    {
        // The inner scope destroys the application while the hook is still set and the temporary
        // folders still exist.
        MApplication application(argc, argv);
        // The first pass of the event loop asks for a scenario; the hook declines.
        QCoreApplication::processEvents();
        TestMShipsDbView test(home.path());
        // qExec() returns the number of failed tests, which becomes the exit code, so zero means
        // success.
        status = QTest::qExec(&test, argc, argv);
    }
    MDialogs::setHook({});
    return status;
}

#include "tst_mshipsdbview.moc"
