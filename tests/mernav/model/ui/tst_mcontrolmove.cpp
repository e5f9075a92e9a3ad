// The move control panel: what it shows of the active object, how its entries follow
// each other, and the orders "Set" puts into the battle (or refuses to).

#include "mernav/model/ui/mcontrolmove.h"
#include "mernav/model/ui/mcontrolmoveview.h"

#include "mernav/model/battleobserver.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/panels/propertylist/mcoordinateedit.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/mevents.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/shell/mmainwindow.h"
#include "mernav/shell/muistate.h"

#include "mernav/ai/aitest.h"
#include "testutils.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

// Lets the mode travel in a QVariant, which is how the signal spies below hand it back.
Q_DECLARE_METATYPE(MAI::ControlModes)

namespace {
// Yashima alone; Mikasa, Asahi and Fuji in "Line", in line ahead 0.3 mile apart; all
// steaming north at 10 knots (18 at most). The clock counts as running, so every
// order goes straight to the event list, where the battle notes it.
struct Scene
{
    // Builds the fleet first and shows the panel last. No object is made active, so each test
    // begins with an empty panel and picks its own object.
    Scene()
    {
        const QStringList names = {QStringLiteral("Mikasa"), QStringLiteral("Asahi"),
                                   QStringLiteral("Fuji")};
        MShips *root = battle->ships();
        auto *line = new MShipGroup(QStringLiteral("Line"));
        root->insertChild(line);
        // Mikasa heads the line at the origin, with Asahi 0.3 mile and Fuji 0.6 mile astern of
        // her.
        for (int i = 0; i < names.size(); ++i)
            line->insertChild(
                battle.place(names[i], battle.offset(aitest::origin, 0.0, -0.3 * i), 0.0, 10.0));
        battle.place(QStringLiteral("Yashima"), battle.offset(aitest::origin, 2.0, 0.0), 0.0, 10.0);
        root->reindex();
        root->dropUnusedShips();
        // Showing the panel lays out its widgets, and the simulated clicks aim at a widget's
        // centre.
        panel.show();
    }

    BattleObject *at(const QString &name) const { return battle->ships()->find(name); }
    // Finds a widget by object name and type. A missing one ends the whole run with its name,
    // instead of a null pointer crashing some later line.
    template <class T> T *w(const char *name) const
    {
        T *found = panel.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    QString title() const { return w<QGroupBox>("_objectName")->title(); }
    QList<int> course() const
    {
        return {w<QSpinBox>("_deg")->value(), w<QSpinBox>("_min")->value(),
                w<QSpinBox>("_sec")->value()};
    }
    // Types as a user would, key by key, so the field's validator and its edit signals take part;
    // setText() would pass the validator by. The old text is selected and deleted first, and an
    // empty text just leaves the field empty.
    void typeSpeed(const QString &text)
    {
        QLineEdit *field = w<QLineEdit>("_speed");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Minutes go in before degrees. The change of degrees also moves the slider, so a slider that
    // reset the minutes in answer would be caught by the tests that read them afterwards.
    void setTurn(int degrees, int minutes)
    {
        w<QSpinBox>("_min")->setValue(minutes);
        w<QSpinBox>("_deg")->setValue(degrees);
    }
    void pressSet() { QTest::mouseClick(w<QPushButton>("_setButton"), Qt::LeftButton); }
    // Gives each noted order as its type and object, such as "Program Yashima", in the order they
    // were noted, so a whole sequence can be compared at once.
    QStringList orders() const
    {
        QStringList list;
        for (const aitest::Order &order : battle->orders)
            list << order.type + QLatin1Char(' ') + order.object;
        return list;
    }
    // Searches from the newest order back and passes over other types such as "Clear". The result
    // is null when there is none, and points into the battle's list, so it must not be kept once
    // that list changes.
    const aitest::Order *lastProgram() const
    {
        for (auto it = battle->orders.crbegin(); it != battle->orders.crend(); ++it)
            if (it->type == QLatin1String("Program"))
                return &*it;
        return nullptr;
    }
    QDateTime now() const { return battle->currentTime(); }

    // The order of these members matters: they are built from the top down and destroyed from the
    // bottom up. The panel therefore goes before the observer it was given, and the observer
    // before the battle it watches.
    testutils::IsolatedEnvironment home;
    aitest::Fixture battle;
    BattleObserver observer{battle.get()};
    MControlMove panel{&observer, nullptr, QStringLiteral("controlmove")};
};

// Reads a program through its saved form, so that a test can check attributes such as NewSpeed
// without knowing the program's class. The caller supplies the document in which the element is
// created.
QDomElement programOf(const BattleObject *object, QDomDocument &document)
{
    return object->program()->toDom(document);
}

// A top-level window that counts the requests to give the keyboard back to the map.
class FocusCatcher : public QWidget
{
public:
    int requests = 0;

protected:
    // Qt hands events of user-defined types to this handler. A posted request is counted only once
    // it is delivered, so the test flushes the posted events before it reads the count.
    void customEvent(QEvent *event) override
    {
        if (event->type() == MFocusEvent::EventType)
            ++requests;
    }
};
} // namespace

class TestMControlMove : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingActive();
    void activeObjectShown_data();
    void activeObjectShown();
    void speedEntriesInStep_data();
    void speedEntriesInStep();
    void speedInTheChosenUnit_data();
    void speedInTheChosenUnit();
    void turnEntriesInStep();
    void setOrdersAShip_data();
    void setOrdersAShip();
    void setOrdersAGroup_data();
    void setOrdersAGroup();
    void scatteredGroupTurnsSimultaneously();
    void unsoundOrdersAreRefused_data();
    void unsoundOrdersAreRefused();
    void orderWhilePausedActsAtOnce();
    void objectsThatGoAreForgotten();
    void keyboardGoesBackToTheMap();
    void dock();
};

void TestMControlMove::initTestCase()
{
    // The spies need the type registered before they can record the signal's arguments, so this
    // happens ahead of all the tests.
    qRegisterMetaType<MAI::ControlModes>();
}

void TestMControlMove::nothingActive()
{
    Scene scene;
    QCOMPARE(scene.panel.windowTitle(), QStringLiteral("Move control"));
    QCOMPARE(scene.title(), QStringLiteral("None"));
    QVERIFY(!scene.w<QPushButton>("_setButton")->isEnabled());
    QVERIFY(!scene.w<QGroupBox>("_orderGroup")->isEnabled());
    QCOMPARE(scene.w<QLabel>("_minSpeedLabel")->text(), QStringLiteral("0.0"));
    // With nothing active the scale falls back to 0 to 10. The slider counts tenths, hence its
    // maximum of 100.
    QCOMPARE(scene.w<QLabel>("_maxSpeedLabel")->text(), QStringLiteral("10.0"));
    QCOMPARE(scene.w<QSlider>("_speedSlider")->minimum(), 0);
    QCOMPARE(scene.w<QSlider>("_speedSlider")->maximum(), 100);
    // Called all the same, Set says why it sends nothing.
    scene.panel.slotSet();
    QVERIFY(scene.battle->orders.isEmpty());
    QVERIFY(scene.home.environment.logContains(QStringLiteral("no order was sent")));
    // Deselecting after a selection shows the same.
    scene.panel.setActiveObject(scene.at(QStringLiteral("Yashima")));
    scene.panel.setActiveObject(nullptr);
    QCOMPARE(scene.title(), QStringLiteral("None"));
    QCOMPARE(scene.w<QLabel>("_maxSpeedLabel")->text(), QStringLiteral("10.0"));
    QCOMPARE(scene.w<QSlider>("_speedSlider")->maximum(), 100);
    QVERIFY(!scene.w<QPushButton>("_setButton")->isEnabled());
}

// Only a group in line ahead has a choice between turning together and in succession; a single
// ship has none, even when she belongs to such a group.
void TestMControlMove::activeObjectShown_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("kindOfTurn");
    QTest::newRow("a ship") << "Yashima" << false;
    QTest::newRow("a group in line ahead") << "Line" << true;
    QTest::newRow("a ship of the group") << "Asahi" << false;
}

void TestMControlMove::activeObjectShown()
{
    QFETCH(QString, object);
    QFETCH(bool, kindOfTurn);
    Scene scene;
    // Entries left from before are reset.
    scene.w<QSlider>("_courseDial")->setValue(33);
    scene.panel.setActiveObject(scene.at(object));
    QCOMPARE(scene.panel.activeObject(), scene.at(object));
    QCOMPARE(scene.title(), object);
    QVERIFY(scene.w<QGroupBox>("_objectName")->isEnabled());
    QVERIFY(scene.w<QPushButton>("_setButton")->isEnabled());
    QCOMPARE(scene.w<QGroupBox>("_orderGroup")->isEnabled(), kindOfTurn);
    QCOMPARE(scene.w<QLabel>("_minSpeedLabel")->text(), QStringLiteral("0.0"));
    QCOMPARE(scene.w<QLabel>("_maxSpeedLabel")->text(), QStringLiteral("18.0"));
    // The slider works in tenths: the top of 18.0 knots is 180, and the present 10.0 knots is 100.
    QCOMPARE(scene.w<QSlider>("_speedSlider")->maximum(), 180);
    QCOMPARE(scene.w<QLineEdit>("_speed")->text(), QStringLiteral("10.0"));
    QCOMPARE(scene.w<QSlider>("_speedSlider")->value(), 100);
    QCOMPARE(scene.w<QSlider>("_courseDial")->value(), 0);
    QCOMPARE(scene.course(), (QList<int>{0, 0, 0}));
    QCOMPARE(scene.w<QSpinBox>("_deg")->minimum(), -180);
    QCOMPARE(scene.w<QSpinBox>("_deg")->maximum(), 180);
    // The picture is saved only when the variable names a directory, and only for the row where
    // the kind of turn can be chosen.
    const QByteArray shots = qgetenv("MERNAV_SCREENSHOTS");
    if (!shots.isEmpty() && kindOfTurn)
        scene.panel.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/movecontrol.png"));
}

void TestMControlMove::speedEntriesInStep_data()
{
    QTest::addColumn<QString>("typed"); // empty: the slider is moved instead
    QTest::addColumn<int>("slid");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("text");
    // Field and slider drive each other: 12.7 typed puts the slider at 127, and the slider at 95
    // writes 9.5.
    QTest::newRow("typed 12.7") << "12.7" << 0 << 127 << "12.7";
    QTest::newRow("slid to 95") << "" << 95 << 95 << "9.5";
    QTest::newRow("slid to the top") << "" << 180 << 180 << "18.0";
    // The slider stops at the top; what was typed stays for Set to correct.
    QTest::newRow("typed beyond the top") << "25" << 0 << 180 << "25";
    // Typed text is not rewritten: "7" stays "7", although the slider would write one decimal.
    QTest::newRow("typed a whole number") << "7" << 0 << 70 << "7";
}

void TestMControlMove::speedEntriesInStep()
{
    QFETCH(QString, typed);
    QFETCH(int, slid);
    QFETCH(int, slider);
    QFETCH(QString, text);
    Scene scene;
    scene.panel.setActiveObject(scene.at(QStringLiteral("Yashima")));
    if (typed.isEmpty())
        scene.w<QSlider>("_speedSlider")->setValue(slid);
    else
        scene.typeSpeed(typed);
    QCOMPARE(scene.w<QSlider>("_speedSlider")->value(), slider);
    QCOMPARE(scene.w<QLineEdit>("_speed")->text(), text);
}

void TestMControlMove::speedInTheChosenUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("sliderTop");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("knots"); // what the order carries
    // Yashima: 10 knots now, 18 at most.
    QTest::newRow("knots") << int(MDisplayUnits::Knots) << "Speed"
                           << "18.0" << 180 << "10.0"
                           << "12.5" << 12.5;
    // 18 knots are 33.336 km per hour, shown as 33.3 with the slider's top at 333; 10 knots are
    // 18.52, shown as 18.5. The 22.2 typed has to be turned back into knots for the order.
    QTest::newRow("km per hour") << int(MDisplayUnits::KmPerHour) << "Speed<br>(km per hour)"
                                 << "33.3" << 333 << "18.5"
                                 << "22.2" << 22.2 / 1.852;
    // 40 is cut to the top as displayed, 33.3, so the order carries about 17.98 knots and not the
    // full 18.
    QTest::newRow("km per hour beyond the top")
        << int(MDisplayUnits::KmPerHour) << "Speed<br>(km per hour)"
        << "33.3" << 333 << "18.5"
        << "40" << 33.3 / 1.852;
    // A hand-edited store with a length for the speed: knots.
    QTest::newRow("no speed unit") << int(MDisplayUnits::Metre) << "Speed"
                                   << "18.0" << 180 << "10.0"
                                   << "12.5" << 12.5;
}

void TestMControlMove::speedInTheChosenUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, label);
    QFETCH(QString, top);
    QFETCH(int, sliderTop);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(double, knots);
    MDisplayUnits units;
    units.speed = unit;
    // The units are installed before the scene is built, so the panel sees them from its start.
    MDisplayUnits::install(&units);
    // A failed check returns from the function early, and the guard still removes the pointer
    // then. Being declared after the units, it runs before they are destroyed, so no later test
    // meets a dangling pointer.
    const auto uninstall = qScopeGuard([] { MDisplayUnits::install(nullptr); });
    Scene scene;
    scene.panel.setActiveObject(scene.at(QStringLiteral("Yashima")));
    QCOMPARE(scene.w<QLabel>("textLabel4")->text(), label);
    QCOMPARE(scene.w<QLabel>("_maxSpeedLabel")->text(), top);
    QCOMPARE(scene.w<QSlider>("_speedSlider")->maximum(), sliderTop);
    QCOMPARE(scene.w<QLineEdit>("_speed")->text(), shown);
    scene.typeSpeed(typed);
    scene.pressSet();
    const aitest::Order *order = scene.lastProgram();
    QVERIFY(order);
    // The order is always in knots, whichever unit the panel shows.
    QFUZZY(order->newSpeed, knots, 1e-9);
}

void TestMControlMove::turnEntriesInStep()
{
    Scene scene;
    scene.panel.setActiveObject(scene.at(QStringLiteral("Yashima")));
    // Moving the slider sets whole degrees, with minutes and seconds at zero.
    scene.w<QSlider>("_courseDial")->setValue(-45);
    QCOMPARE(scene.course(), (QList<int>{-45, 0, 0}));
    // The degrees typed move the slider; the minutes typed beside them stay.
    scene.setTurn(46, 30);
    QCOMPARE(scene.w<QSlider>("_courseDial")->value(), 46);
    QCOMPARE(scene.course(), (QList<int>{46, 30, 0}));
    // The slider has whole degrees only, so seconds leave it where it is.
    scene.w<QSpinBox>("_sec")->setValue(15);
    QCOMPARE(scene.w<QSlider>("_courseDial")->value(), 46);
    QCOMPARE(scene.course(), (QList<int>{46, 30, 15}));
}

void TestMControlMove::setOrdersAShip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("turn"); // degrees
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("starboard 90 at 12") << "12" << 90 << 0 << false << 12.0 << 90.0 << "12";
    // A speed above the top is cut to 18 knots, and the field is rewritten to show what was sent.
    // In the rows within range the typed text stays as it was.
    QTest::newRow("beyond the top") << "25" << 10 << 0 << false << 18.0 << 10.0 << "18.0";
    QTest::newRow("port 45") << "12.5" << -45 << 0 << false << 12.5 << -45.0 << "12.5";
    // The sign is the degrees': half a degree typed as 0 deg 30 min is to port.
    QTest::newRow("0 deg 30 min") << "8" << 0 << 30 << false << 8.0 << -0.5 << "8";
    // Both ends are allowed: a new speed of 0 stops the ship, and -180 is the largest turn to
    // port.
    QTest::newRow("full port") << "0" << -180 << 0 << false << 0.0 << -180.0 << "0";
    QTest::newRow("clearing the schedule") << "12" << 90 << 0 << true << 12.0 << 90.0 << "12";
}

void TestMControlMove::setOrdersAShip()
{
    QFETCH(QString, typed);
    QFETCH(int, degrees);
    QFETCH(int, minutes);
    QFETCH(bool, clear);
    QFETCH(double, speed);
    QFETCH(double, turn);
    QFETCH(QString, shownAfter);
    Scene scene;
    BattleObject *yashima = scene.at(QStringLiteral("Yashima"));
    // An order already scheduled for later.
    scene.battle->addEvent(std::make_unique<MEventProgram>(
        MProgramFactory::createTurnAccelerate(scene.battle.get(), 1.0, 5.0), yashima->name(),
        scene.now().addSecs(600)));
    // The scheduled order was noted too; it is dropped from the notes so that only what the panel
    // sends is compared.
    scene.battle->orders.clear();
    QSignalSpy modes(&scene.panel, &MControlMove::changeControlMode);

    scene.panel.setActiveObject(yashima);
    scene.typeSpeed(typed);
    scene.setTurn(degrees, minutes);
    if (clear)
        QTest::mouseClick(scene.w<QCheckBox>("_clearCommandsCheckBox"), Qt::LeftButton);
    // One press has to do several things: correct the field, clear the schedule if asked, send the
    // program and announce manual control. The checks below take them in turn.
    scene.pressSet();

    QCOMPARE(scene.w<QLineEdit>("_speed")->text(), shownAfter);
    // Clearing must come before the new program, or it would take the new order away as well.
    const QStringList expected =
        clear ? QStringList{"Clear Yashima", "Program Yashima"} : QStringList{"Program Yashima"};
    QCOMPARE(scene.orders(), expected);
    const aitest::Order *order = scene.lastProgram();
    QCOMPARE(order->date, scene.now());
    QCOMPARE(order->programType, QStringLiteral("turn_accelerate"));
    QFUZZY(order->newSpeed, speed, 1e-12);
    QFUZZY(order->turnAngle, turn, 1e-9);
    // The ship's own rate and radius apply.
    QVERIFY(std::isnan(order->absA) && std::isnan(order->turnRadius));
    // A single ship brings exactly one announcement, which carries the ship itself.
    QCOMPARE(modes.size(), 1);
    QCOMPARE(modes.at(0).at(0).value<MAI::ControlModes>(), MAI::Manual);
    QCOMPARE(modes.at(0).at(1).value<BattleObject *>(), yashima);
    // The later order is gone only when the schedule was cleared.
    QCOMPARE(scene.battle->events()->size(), std::size_t(clear ? 1 : 2));

    // With the clock running the order has only been listed so far. The refresh carries it out,
    // and only then does the ship's own program show the turn and speed.
    scene.battle->refresh();
    QDomDocument document;
    const QDomElement program = programOf(yashima, document);
    QCOMPARE(yashima->program()->t0(), scene.now());
    QFUZZY(program.attribute(QStringLiteral("TurnAngle")).toDouble(), turn, 1e-9);
    QFUZZY(program.attribute(QStringLiteral("NewSpeed")).toDouble(), speed, 1e-12);
}

void TestMControlMove::setOrdersAGroup_data()
{
    QTest::addColumn<bool>("succession");
    QTest::addColumn<QString>("type");
    QTest::newRow("simultaneous") << false << "turn_simultaneous";
    QTest::newRow("in succession") << true << "turn_in_succession";
}

void TestMControlMove::setOrdersAGroup()
{
    QFETCH(bool, succession);
    QFETCH(QString, type);
    Scene scene;
    BattleObject *line = scene.at(QStringLiteral("Line"));
    QStringList modes;
    // The mode is announced for each ship of the group, not for the group itself. Each call is
    // noted as name and number.
    connect(&scene.panel, &MControlMove::changeControlMode, &scene.panel,
            [&modes](const MAI::ControlModes mode, BattleObject *object) {
                modes << QStringLiteral("%1 %2").arg(object->name()).arg(int(mode));
            });
    scene.panel.setActiveObject(line);
    if (succession)
        QTest::mouseClick(scene.w<QRadioButton>("_sucOrder"), Qt::LeftButton);
    scene.typeSpeed(QStringLiteral("14"));
    scene.setTurn(90, 0);
    scene.pressSet();

    QCOMPARE(scene.orders(), QStringList{"Program Line"});
    const aitest::Order *order = scene.lastProgram();
    QCOMPARE(order->programType, type);
    QFUZZY(order->turnAngle, 90.0, 1e-9);
    QFUZZY(order->newSpeed, 14.0, 1e-12);
    // The group turns at the pace of its slowest and widest-turning member.
    QFUZZY(order->absA, line->acceleration(scene.now()), 1e-9);
    QFUZZY(order->turnRadius, line->turnRadius(scene.now()), 1e-9);
    // Sorted, so that the test does not depend on the order in which the members are announced.
    modes.sort();
    QCOMPARE(modes, (QStringList{"Asahi 0", "Fuji 0", "Mikasa 0"}));

    scene.battle->refresh();
    // The lowest bit of the group's flags records that it is turning in succession.
    QCOMPARE(bool(line->flags() & 1), succession);
    // The head turns at once; in succession the others turn later, where it did.
    QDomDocument document;
    const BattleObject *head = scene.at(QStringLiteral("Mikasa"));
    QCOMPARE(head->program()->t0(), scene.now());
    QFUZZY(programOf(head, document).attribute(QStringLiteral("NewSpeed")).toDouble(), 14.0, 1e-12);
    // Looks for an order to Fuji that is still to come. In succession she has to reach the place
    // where the head turned first: 0.6 mile at 10 knots takes about 216 s. In a simultaneous turn
    // no such order may remain.
    bool lastWaits = false;
    for (const auto &[key, event] : scene.battle->events()->list())
        lastWaits = lastWaits ||
                    (event->objectName() == QLatin1String("Fuji") && event->date() > scene.now());
    QCOMPARE(lastWaits, succession);
    // In a simultaneous turn the last ship's program starts at the same instant as the head's.
    if (!succession)
        QCOMPARE(scene.at(QStringLiteral("Fuji"))->program()->t0(), scene.now());
}

void TestMControlMove::scatteredGroupTurnsSimultaneously()
{
    Scene scene;
    BattleObject *line = scene.at(QStringLiteral("Line"));
    scene.panel.setActiveObject(line);
    auto *succession = scene.w<QRadioButton>("_sucOrder");
    QTest::mouseClick(succession, Qt::LeftButton);
    QVERIFY(succession->isChecked());
    // Asahi hauls out of the line.
    BattleObject *asahi = scene.at(QStringLiteral("Asahi"));
    // Asahi keeps her position and only changes course to 45 degrees, so it is the heading that
    // breaks the line, not a jump to another place.
    const MKinematicData s = asahi->state(scene.now());
    asahi->setProgram(
        MProgramFactory::createAtWith(s.x, s.y, degreesToRadians(45.0), 10.0, scene.battle.get()),
        scene.now());
    // Until the next check the choice stands...
    QVERIFY(scene.w<QGroupBox>("_orderGroup")->isEnabled());
    // Stands in for the panel's periodic check, so the test need not wait for it.
    scene.panel.slotTimeout();
    QVERIFY(scene.w<QRadioButton>("_simOrder")->isChecked());
    QVERIFY(!scene.w<QGroupBox>("_orderGroup")->isEnabled());

    // ...and a Set before that check looks again itself.
    scene.panel.setActiveObject(scene.at(QStringLiteral("Yashima")));
    // Choosing another object and then the group again starts afresh. The next two lines put back
    // by hand the outdated state, with the box enabled and succession chosen, that a Set between
    // two checks would find.
    scene.panel.setActiveObject(line);
    scene.w<QGroupBox>("_orderGroup")->setEnabled(true);
    succession->setChecked(true);
    scene.pressSet();
    QCOMPARE(scene.lastProgram()->programType, QStringLiteral("turn_simultaneous"));
}

void TestMControlMove::unsoundOrdersAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("minutes");
    QTest::newRow("empty speed") << "" << 10 << 0;
    QTest::newRow("letters") << "abc" << 10 << 0;
    QTest::newRow("a lone minus") << "-" << 10 << 0;
    // Qt's conversion to double accepts "nan" and "inf" as numbers, so a successful conversion
    // alone does not make a speed usable.
    QTest::newRow("not a number") << "nan" << 10 << 0;
    QTest::newRow("infinite") << "inf" << 10 << 0;
    // Each box is within its own range here; only the sum, 180.5 degrees, is too large.
    QTest::newRow("turn beyond 180") << "10" << 180 << 30;
    // The minutes add to the size of a negative turn, so one minute already goes beyond -180.
    QTest::newRow("turn beyond -180") << "10" << -180 << 1;
}

// The field may hold what no validator passed (a paste, a program); nothing of it
// may reach a program.
void TestMControlMove::unsoundOrdersAreRefused()
{
    QFETCH(QString, text);
    QFETCH(int, degrees);
    QFETCH(int, minutes);
    Scene scene;
    BattleObject *yashima = scene.at(QStringLiteral("Yashima"));
    // Kept to compare the pointer afterwards: the ship must still run the very same program
    // object.
    const MProgram *before = yashima->program();
    QSignalSpy modes(&scene.panel, &MControlMove::changeControlMode);
    scene.panel.setActiveObject(yashima);
    // setText() puts in text that the validator would stop at the keyboard.
    scene.w<QLineEdit>("_speed")->setText(text);
    scene.setTurn(degrees, minutes);
    scene.pressSet();
    // An order could wait in the event loop or in the event list. Both are worked off first, so
    // the empty notes below mean that nothing was sent at all.
    QCoreApplication::sendPostedEvents();
    scene.battle->refresh();
    QVERIFY(scene.battle->orders.isEmpty());
    QVERIFY(modes.isEmpty());
    QCOMPARE(yashima->program(), before);
    QVERIFY(scene.home.environment.logContains(QStringLiteral("no order was sent")));
}

// With the clock standing the order travels through the event loop and acts when it
// arrives, not at the next step.
void TestMControlMove::orderWhilePausedActsAtOnce()
{
    Scene scene;
    // Must come before Set is pressed, as the run state decides which way the order takes.
    scene.battle->info().runState = BattleInfo::Paused;
    BattleObject *yashima = scene.at(QStringLiteral("Yashima"));
    const MProgram *before = yashima->program();
    scene.panel.setActiveObject(yashima);
    scene.typeSpeed(QStringLiteral("15"));
    scene.pressSet();
    // The order is only posted so far, so the ship still runs her old program.
    QCOMPARE(yashima->program(), before);
    // Delivers just the events waiting for the battle, with no step of the clock in between.
    QCoreApplication::sendPostedEvents(scene.battle.get());
    QVERIFY(yashima->program() != before);
    QDomDocument document;
    QFUZZY(programOf(yashima, document).attribute(QStringLiteral("NewSpeed")).toDouble(), 15.0,
           1e-12);
    // The clock has not moved, so the new program starts at the present time.
    QCOMPARE(yashima->program()->t0(), scene.now());
}

void TestMControlMove::objectsThatGoAreForgotten()
{
    Scene scene;
    // The active group is dissolved.
    scene.panel.setActiveObject(scene.at(QStringLiteral("Line")));
    // The group is removed by an event, as in play, so it disappears during the refresh while the
    // panel still has it active.
    scene.battle->addEvent(std::make_unique<MEventGroupRemove>(QStringLiteral("Line"),
                                                               scene.battle.get(), scene.now()));
    scene.battle->refresh();
    QVERIFY(!scene.at(QStringLiteral("Line")));
    QCOMPARE(scene.panel.activeObject(), nullptr);
    QCOMPARE(scene.title(), QStringLiteral("None"));
    QVERIFY(!scene.w<QPushButton>("_setButton")->isEnabled());

    // The battle goes while a ship is active.
    scene.panel.setActiveObject(scene.at(QStringLiteral("Yashima")));
    // The environment lets go of the battle before the battle is deleted, so it is not left with a
    // pointer to a dead object.
    MEnvironment::current().setBattle(nullptr);
    // From here on the scene's helpers that go through the battle must not be used; only the panel
    // and the log are.
    scene.battle.battle.reset();
    QCOMPARE(scene.panel.activeObject(), nullptr);
    QCOMPARE(scene.title(), QStringLiteral("None"));
    // Both slots can still be called after the battle has gone, and must manage without an active
    // object.
    scene.panel.slotTimeout();
    scene.panel.slotSet();
    QVERIFY(scene.home.environment.logContains(QStringLiteral("no order was sent")));
}

void TestMControlMove::keyboardGoesBackToTheMap()
{
    testutils::IsolatedEnvironment home;
    // This test does without Scene, whose panel has no parent: here the panel has to sit inside
    // the window that counts the requests.
    aitest::Fixture battle;
    battle.place(QStringLiteral("Yashima"), aitest::origin, 0.0, 10.0);
    BattleObserver observer(battle.get());
    FocusCatcher window;
    // The window owns the panel and is declared after the observer, so the panel is destroyed
    // while the observer still exists.
    auto *panel = new MControlMove(&observer, &window, QStringLiteral("controlmove"));
    window.show();
    QApplication::setActiveWindow(&window);
    QCOMPARE(panel->focusPolicy(), Qt::NoFocus);

    // A click on the panel itself.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(1, 1));
    // The request is posted, not sent, so it has to be delivered before the count is read.
    QCoreApplication::sendPostedEvents(&window);
    QCOMPARE(window.requests, 1);

    // A sent order; a refused one leaves the keyboard where it is.
    panel->setActiveObject(battle->ships()->find(QStringLiteral("Yashima")));
    auto *set = panel->findChild<QPushButton *>(QStringLiteral("_setButton"));
    // Nothing was entered, so the order goes out with the values the panel shows for the ship.
    QTest::mouseClick(set, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(&window);
    QCOMPARE(window.requests, 2);
    panel->findChild<QLineEdit *>(QStringLiteral("_speed"))->setText(QStringLiteral("abc"));
    QTest::mouseClick(set, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(&window);
    // The count stays at 2: after a refusal the user can go on correcting the entry.
    QCOMPARE(window.requests, 2);
}

void TestMControlMove::dock()
{
    Scene scene;
    // The dock brings its own panel, apart from the scene's, though both use the same observer.
    MControlMoveView view(&scene.observer, nullptr, QStringLiteral("controlmoveview"));
    QCOMPARE(view.objectName(), QStringLiteral("controlmoveview"));
    QCOMPARE(view.windowTitle(), QStringLiteral("Move Control"));
    QVERIFY(view.features() & QDockWidget::DockWidgetClosable);
    // The help text is compared to the letter, markup included, so any change of wording has to be
    // made here too.
    QCOMPARE(view.whatsThis(),
             QStringLiteral(
                 "<b>Move Control</b><br><br>Use this window to send commands to the active ship "
                 "or to the active group. The active object is highlighted with <b><font "
                 "color=green>green</font></b> in the <b>Ships tree</b> window. Specify the angle "
                 "to turn (<b>not</b> the final course) and the new speed. For the group the turn "
                 "type is also available: 'simulteneous' or 'in succession'. Negative values of "
                 "the turn angle means turn to the left (to port), positive ones - to the right "
                 "(to starboard)"));
    MControlMove *panel = view.controlMove();
    QCOMPARE(panel->objectName(), QStringLiteral("controlmove"));
    QCOMPARE(view.widget(), panel);

    // It follows the selection's active object.
    MUiState ui(&scene.observer);
    // The dock knows the selection only through this connection; without it the panel would stay
    // empty.
    connect(&ui, &MUiState::selectionChanged, &view, &MControlMoveView::slotSelectionChanged);
    ui.setActiveObject(scene.at(QStringLiteral("Yashima")));
    QCOMPARE(panel->activeObject(), scene.at(QStringLiteral("Yashima")));
    // Clearing the selection has to reach the panel as well, or Set would still order the former
    // ship.
    ui.setActiveObject(nullptr);
    QCOMPARE(panel->activeObject(), nullptr);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestMControlMove)
#include "tst_mcontrolmove.moc"
