// The property panel's states on a battle made in memory: the sets each mode builds
// (keys, types, values, what may be edited), every edit turned into its event and
// what the battle looks like once the event has run, and the edits that must leave
// the battle alone.

#include "mernav/model/battleobserver.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/panels/mpvstate.h"
#include "mernav/panels/propertyfixture.h"
#include "mernav/panels/propertylist/mproperty.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/shell/mfactory.h"
#include "testutils.h"

#include <QTest>

#include <limits>
#include <memory>

using maptest::Mode;
using proptest::chart;
using proptest::Scene;

namespace {

// An unscoped enum, so its values go straight into the int columns of the data tables; the tests
// turn them back with Kind(kind).
enum Kind { SeaMap, Ship, Group };

// The state the mode's factory makes for the kind, showing the scene's object.
std::unique_ptr<MPVStateBase> makeState(Scene &scene, Kind kind, int mode)
{
    // The factory lives no longer than this function. The state it makes belongs to the caller and
    // goes on without it.
    std::unique_ptr<MFactory> factory(MFactory::createFactory(mode));
    // Orders made by the state go to the scene's own observer, which is how scene.run can count
    // them.
    BattleObserver *observer = scene.orders.get();
    switch (kind) {
    case SeaMap: {
        // No list is given, so these tests look at the state's set of properties and at the
        // battle; badEditShowsOldValue is the one that adds a list.
        std::unique_ptr<MPVState<MSeaMap>> state(
            factory->createSeaMapPropertyState(nullptr, observer));
        state->show(scene.get()->seaMap());
        return state;
    }
    case Ship: {
        // Mikasa is the ship behind the expected ship values in the tables: at 10.5, 40.5, course
        // 30 degrees, 10 knots, side 2.
        std::unique_ptr<MPVState<MShip>> state(factory->createShipPropertyState(nullptr, observer));
        state->show(scene.mikasa);
        return state;
    }
    case Group: {
        std::unique_ptr<MPVState<MShipGroup>> state(
            factory->createGroupPropertyState(nullptr, observer));
        state->show(scene.group);
        return state;
    }
    }
    // The three kinds all return above, so this is left for a number that is no Kind.
    return nullptr;
}

QString keys(const MProperties &set)
{
    // Keys come in the order of the set, so a swapped pair of rows fails the comparison too.
    QStringList out;
    for (const MProperty *property : set)
        out << property->key();
    return out.join(QLatin1Char(','));
}

QString types(const MProperties &set)
{
    QStringList out;
    // Types are written as their numbers, which keeps the expected text short: the group's name
    // and side give "3,7".
    for (const MProperty *property : set)
        out << QString::number(property->type());
    return out.join(QLatin1Char(','));
}

QString editable(const MProperties &set)
{
    // A set with nothing to edit gives an empty text, which is what the Play rows expect.
    QStringList out;
    for (const MProperty *property : set)
        if (property->isEditable())
            out << property->key();
    return out.join(QLatin1Char(','));
}

MProperty edit(const QString &key, const QVariant &value)
{
    // Type and label are the same for every edit, even for numbers, because the states are meant
    // to go by the key and the value.
    return MProperty(MProperty::Text, key, QString(), value);
}

// No comparison with NaN is true, so a range check written as "outside the limits" would let it
// through. The state has to refuse it explicitly.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Most tests follow one path: build a scene, let makeState show an object, pass an edit to
// valueChanged, then call scene.run. The order matters, since an edit only registers an event and
// the battle changes when run carries it out.
class TestMPVState : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, which is why a test may compare the number of log lines with an
    // exact count.
    void init() { env = std::make_unique<testutils::IsolatedEnvironment>(); }
    void cleanup() { env.reset(); }

    void sets_data();
    void sets();
    void shipValues_data();
    void shipValues();
    void seaMapAndGroupValues();
    void shipValuesInTheChosenUnits_data();
    void shipValuesInTheChosenUnits();
    void speedEditsInTheChosenUnit_data();
    void speedEditsInTheChosenUnit();
    void shipEdits_data();
    void shipEdits();
    void sideEdits_data();
    void sideEdits();
    void seaMapEdits_data();
    void seaMapEdits();
    void groupRename_data();
    void groupRename();
    void badEdits_data();
    void badEdits();
    void readOnlyEditsIgnored_data();
    void readOnlyEditsIgnored();
    void badEditShowsOldValue();

private:
    std::unique_ptr<testutils::IsolatedEnvironment> env;
};

void TestMPVState::sets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expectedKeys");
    QTest::addColumn<QString>("expectedTypes");
    QTest::addColumn<QString>("expectedEditable");

    // Keys and types are read side by side: the second key X0 has type 5, the third, Y0, type 6. A
    // property added to a set must be entered in both texts at the same place.
    const QString mapKeys = QStringLiteral("N,X0,Y0,X1,Y1,LK");
    const QString mapTypes = QStringLiteral("3,5,6,5,6,2");
    const QString shipKeys =
        QStringLiteral("N,X,Y,C,V,SIDE,TYPE,SIZE,LENGTH,WIDTH,MAXSPEED,TURNR,LOSC");
    const QString shipTypes = QStringLiteral("3,5,6,4,2,7,3,0,2,2,2,2,2");
    const QString groupKeys = QStringLiteral("N,SIDE");
    const QString groupTypes = QStringLiteral("3,7");
    // Keys and types depend on the kind alone; the mode decides only what can be edited. So the
    // table names the editable keys and the loop below adds the rest.
    const struct
    {
        const char *name;
        int mode;
        int kind;
        const char *editable;
    } rows[] = {
        {"chart, Undefined", -1, SeaMap, ""},      {"chart, Game", 2, SeaMap, ""},
        {"chart, Edit", 1, SeaMap, "X0,Y0,X1,Y1"}, {"chart, Play", 0, SeaMap, ""},
        {"ship, Undefined", -1, Ship, "SIDE"},     {"ship, Game", 2, Ship, "SIDE"},
        {"ship, Edit", 1, Ship, "X,Y,C,V,SIDE"},   {"ship, Play", 0, Ship, ""},
        {"group, Undefined", -1, Group, "N,SIDE"}, {"group, Game", 2, Group, "N,SIDE"},
        {"group, Edit", 1, Group, "N,SIDE"},       {"group, Play", 0, Group, ""},
    };
    for (const auto &row : rows) {
        const bool map = row.kind == SeaMap;
        const bool ship = row.kind == Ship;
        QTest::newRow(row.name) << row.mode << row.kind
                                << (map    ? mapKeys
                                    : ship ? shipKeys
                                           : groupKeys)
                                << (map    ? mapTypes
                                    : ship ? shipTypes
                                           : groupTypes)
                                << QString::fromLatin1(row.editable);
    }
}

void TestMPVState::sets()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QString, expectedKeys);
    QFETCH(QString, expectedTypes);
    QFETCH(QString, expectedEditable);
    // There is no battle mode for Undefined, so -1 shares the Game battle with 2; the two differ
    // only in the factory.
    Scene scene(mode == 0 ? Mode::Play : mode == 1 ? Mode::Edit : Mode::Game);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Kind(kind), mode);
    QVERIFY(state->properties());
    QCOMPARE(keys(*state->properties()), expectedKeys);
    QCOMPARE(types(*state->properties()), expectedTypes);
    QCOMPARE(editable(*state->properties()), expectedEditable);
}

void TestMPVState::shipValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("data");

    // An invalid QVariant in the data column means that the row makes no claim about the extra
    // data.
    QTest::newRow("name") << "N" << QVariant(QStringLiteral("Mikasa")) << QVariant();
    QTest::newRow("longitude") << "X" << QVariant(10.5) << QVariant();
    QTest::newRow("latitude") << "Y" << QVariant(40.5) << QVariant();
    QTest::newRow("course in radians") << "C" << QVariant(degreesToRadians(30.0)) << QVariant();
    // The range runs from minus the top speed to plus the top speed, so going astern can be
    // entered as well.
    QTest::newRow("speed with its range")
        << "V" << QVariant(10.0) << QVariant(QVariantList{-18.0, 18.0, 3});
    // The value is a position in the list of names. For Japan it equals the side number 2, but
    // neutral sits at position 0 while the battle calls it -1.
    QTest::newRow("side 2 and the side names")
        << "SIDE" << QVariant(2)
        << QVariant(QStringList{QStringLiteral("Neutral"), QStringLiteral("Russia"),
                                QStringLiteral("Japan")});
    QTest::newRow("vessel type text")
        << "TYPE" << QVariant(QStringLiteral("Battleship")) << QVariant();
    QTest::newRow("default size of a battleship") << "SIZE" << QVariant(50) << QVariant();
    QTest::newRow("length in metres") << "LENGTH" << QVariant(120.0) << QVariant();
    QTest::newRow("width in metres") << "WIDTH" << QVariant(20.0) << QVariant();
    QTest::newRow("maximum speed") << "MAXSPEED" << QVariant(18.0) << QVariant();
    // 43000 / 85 = 505.88... m, rounded up.
    QTest::newRow("turn radius rounded up") << "TURNR" << QVariant(506.0) << QVariant();
    QTest::newRow("turn speed factor of size 50")
        << "LOSC" << QVariant(0.7352941176470588) << QVariant();
}

void TestMPVState::shipValues()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, data);
    Scene scene(Mode::Edit);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Ship, 1);
    const MProperty *property = state->properties()->find(key);
    QVERIFY(property);
    // Doubles are compared with a tolerance because some are computed, such as the course in
    // radians; whole numbers and texts must match exactly.
    if (value.typeId() == QMetaType::Double)
        QFUZZY(property->value().toDouble(), value.toDouble(), 1e-9);
    else
        QCOMPARE(property->value(), value);
    // Side names and the speed range are different list types, so each is converted to its own
    // type before comparing. Rows with invalid data pass both branches by.
    if (data.typeId() == QMetaType::QStringList)
        QCOMPARE(property->data().toStringList(), data.toStringList());
    else if (data.isValid())
        QCOMPARE(property->data().toList(), data.toList());
    QVERIFY(!property->whatsThis().isEmpty());
}

void TestMPVState::seaMapAndGroupValues()
{
    Scene scene(Mode::Edit);
    const std::unique_ptr<MPVStateBase> map = makeState(scene, SeaMap, 1);
    const MProperties &set = *map->properties();
    QCOMPARE(set.find(QStringLiteral("N"))->value().toString(), QStringLiteral("Map"));
    QFUZZY(set.find(QStringLiteral("X0"))->value().toDouble(), 10.0, 1e-12);
    QFUZZY(set.find(QStringLiteral("Y0"))->value().toDouble(), 40.0, 1e-12);
    QFUZZY(set.find(QStringLiteral("X1"))->value().toDouble(), 12.0, 1e-12);
    QFUZZY(set.find(QStringLiteral("Y1"))->value().toDouble(), 41.0, 1e-12);
    // The length of a minute of longitude depends on the latitude. The chart uses its bottom edge,
    // 40, and not the middle or the top at 41.
    QFUZZY(set.find(QStringLiteral("LK"))->value().toDouble(), milesPerMinuteOfLongitude(40.0),
           1e-12);
    QVERIFY(set.find(QStringLiteral("N"))
                ->whatsThis()
                .contains(QStringLiteral("<b>File/Properties...</b>")));

    // The group takes its members' side; neutral is the first choice.
    scene.group->setSide(-1);
    // Made after the side was changed, so the set is built from the new side. The battle's -1
    // becomes position 0 in the list of names.
    const std::unique_ptr<MPVStateBase> group = makeState(scene, Group, 1);
    QCOMPARE(group->properties()->find(QStringLiteral("N"))->value().toString(),
             QStringLiteral("First"));
    QCOMPARE(group->properties()->find(QStringLiteral("SIDE"))->value(), QVariant(0));
    // A group's name has no help text, unlike a chart's, while its side shares the ship's text
    // word for word.
    QVERIFY(group->properties()->find(QStringLiteral("N"))->whatsThis().isEmpty());
    QCOMPARE(group->properties()->find(QStringLiteral("SIDE"))->whatsThis(),
             MPVStateShip::sideHelp());
}

void TestMPVState::shipValuesInTheChosenUnits_data()
{
    QTest::addColumn<int>("speedUnit");
    QTest::addColumn<int>("sizeUnit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("help"); // a part of the help text

    const int knots = MDisplayUnits::Knots;
    const int kmh = MDisplayUnits::KmPerHour;
    const int metre = MDisplayUnits::Metre;
    // Knots are the plain case, so the speed label carries no unit; another unit is named in the
    // label.
    QTest::newRow("speed in knots") << knots << metre << "V"
                                    << "Speed" << 10.0 << "at this moment in knots<br>";
    // 10 knots times 1.852 is 18.52 km per hour. Label, value and help text must all change
    // together.
    QTest::newRow("speed in km per hour")
        << kmh << metre << "V"
        << "Speed (km per hour)" << 18.52 << "at this moment in km per hour<br>";
    QTest::newRow("top speed in knots") << knots << metre << "MAXSPEED"
                                        << "Max. speed (knots)" << 18.0 << "max speed in knots";
    // 18 knots times 1.852 is 33.336.
    QTest::newRow("top speed in km per hour")
        << kmh << metre << "MAXSPEED"
        << "Max. speed (km per hour)" << 33.336 << "max speed in km per hour";
    // The speed unit is km per hour here to show that it has no effect on sizes.
    QTest::newRow("length in metres") << kmh << metre << "LENGTH"
                                      << "Length (m)" << 120.0 << "length (m)";
    QTest::newRow("turn radius in metres") << knots << metre << "TURNR"
                                           << "Turn radius (m)" << 506.0 << "radius (m)";
    // A hand-edited store: any length works for sizes, a length is no speed.
    QTest::newRow("width in cables") << knots << int(MDisplayUnits::Cable) << "WIDTH"
                                     << "Width (cable)" << 20.0 / 185.2 << "width (cable)";
    // A length chosen as the speed unit falls back to knots, and 10.0 stays 10.0.
    QTest::newRow("a length for the speed: knots") << metre << metre << "V"
                                                   << "Speed" << 10.0 << "in knots";
}

void TestMPVState::shipValuesInTheChosenUnits()
{
    QFETCH(int, speedUnit);
    QFETCH(int, sizeUnit);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(double, value);
    QFETCH(QString, help);
    MDisplayUnits units;
    units.speed = speedUnit;
    units.shipSize = sizeUnit;
    // Installed before the state is made, because the set takes labels and values from the units
    // in force at that moment.
    MDisplayUnits::install(&units);
    Scene scene(Mode::Edit);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Ship, 1);
    // Taken out again before the first check. A failing check returns from the function at once,
    // and these units must not stay in force for the tests that follow.
    MDisplayUnits::install(nullptr);
    const MProperty *property = state->properties()->find(key);
    QVERIFY(property);
    QCOMPARE(property->label(), label);
    QFUZZY(property->value().toDouble(), value, 1e-9);
    QVERIFY2(property->whatsThis().contains(help), qPrintable(property->whatsThis()));
    if (key == QLatin1String("V")) {
        // Asks speedUnit and does not read the speed field, since one row puts a length there. In
        // km per hour the limits become -33.336 and 33.336, so the range is in the same unit as
        // the value beside it.
        const double top = 18.0 * MDisplayUnits::perKnot(units.speedUnit());
        const QVariantList range = property->data().toList();
        QCOMPARE(range.size(), 3);
        QFUZZY(range.at(0).toDouble(), -top, 1e-9);
        QFUZZY(range.at(1).toDouble(), top, 1e-9);
        QCOMPARE(range.at(2).toInt(), 3);
    }
}

void TestMPVState::speedEditsInTheChosenUnit_data()
{
    QTest::addColumn<double>("typed"); // km per hour
    QTest::addColumn<int>("orders");
    QTest::addColumn<double>("knots");

    // 22.224 taken as knots would be beyond the top speed and refused.
    QTest::newRow("12 knots") << 22.224 << 1 << 12.0;
    // 33.336 / 1.852 is the limit itself. Rounding in the division must not push it over 18 and
    // have the highest value on offer refused.
    QTest::newRow("the top of the range is the top speed") << 33.336 << 1 << 18.0;
    // The sign survives the conversion: -9.26 / 1.852 is -5.
    QTest::newRow("astern") << -9.26 << 1 << -5.0;
    // Converted back this is 18.5 knots, half a knot too much, so no order goes out and the ship
    // keeps her 10.
    QTest::newRow("beyond the top speed") << 18.5 * 1.852 << 0 << 10.0;
}

void TestMPVState::speedEditsInTheChosenUnit()
{
    QFETCH(double, typed);
    QFETCH(int, orders);
    QFETCH(double, knots);
    MDisplayUnits units;
    units.speed = MDisplayUnits::KmPerHour;
    MDisplayUnits::install(&units);
    Scene scene(Mode::Edit);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Ship, 1);
    state->valueChanged(edit(QStringLiteral("V"), typed));
    // The units stay installed until valueChanged has returned, because the typed number is turned
    // into knots there.
    MDisplayUnits::install(nullptr);
    QCOMPARE(scene.run(), orders);
    QFUZZY(scene.mikasa->state(scene.now()).speed, knots, 1e-9);
    // A row either sends one order and logs nothing, or sends none and logs one refusal; the
    // subtraction covers both.
    QCOMPARE(env->environment.lines.size(), 1 - orders);
}

void TestMPVState::shipEdits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("course"); // degrees
    QTest::addColumn<double>("speed");

    // Each row lists the complete state afterwards, so it also checks that the values not edited
    // are left as they were.
    QTest::newRow("longitude moves the ship") << "X" << 11.25 << 11.25 << 40.5 << 30.0 << 10.0;
    QTest::newRow("latitude moves the ship") << "Y" << 40.75 << 10.5 << 40.75 << 30.0 << 10.0;
    // The list hands over the course in radians, while the expected column is in degrees to be
    // readable.
    QTest::newRow("course turns it")
        << "C" << degreesToRadians(135.0) << 10.5 << 40.5 << 135.0 << 10.0;
    // A negative course is wrapped into the full turn and not refused: -0.5 rad becomes about 5.78
    // rad, or 331.4 degrees.
    QTest::newRow("a negative course is a course")
        << "C" << -0.5 << 10.5 << 40.5 << radiansToDegrees(2 * PI_APPROX - 0.5) << 10.0;
    QTest::newRow("speed 12 keeps place and course") << "V" << 12.0 << 10.5 << 40.5 << 30.0 << 12.0;
    // Exactly the top speed is still allowed astern. The course stays 30, since the sign of the
    // speed alone says that she goes backwards.
    QTest::newRow("astern at full speed") << "V" << -18.0 << 10.5 << 40.5 << 30.0 << -18.0;
}

void TestMPVState::shipEdits()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    Scene scene(Mode::Edit);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Ship, 1);
    state->valueChanged(edit(key, value));
    // The ship is unchanged until the order has run, so this call must come before her state is
    // read.
    QCOMPARE(scene.run(), 1);
    const MKinematicData s = scene.mikasa->state(scene.now());
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, course);
    QFETCH(double, speed);
    QFUZZY(s.x, x, 1e-9);
    QFUZZY(s.y, y, 1e-9);
    QFUZZY(radiansToDegrees(s.course), course, 1e-9);
    QFUZZY(s.speed, speed, 1e-9);
    // From now on: later the ship has gone on from there on the course.
    const MKinematicData later = scene.mikasa->state(addHours(scene.now(), 0.5));
    QFUZZY(later.speed, s.speed, 1e-9);
    QFUZZY(later.course, s.course, 1e-9);
    QCOMPARE(env->environment.lines, QStringList());
}

void TestMPVState::sideEdits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("side");

    // The choice list sends the name of the side. Russia is side 1 in the battle, and neutral is
    // -1.
    QTest::newRow("ship to Russia, Edit")
        << 1 << int(Ship) << QVariant(QStringLiteral("Russia")) << 1;
    QTest::newRow("ship to neutral, Game")
        << 2 << int(Ship) << QVariant(QStringLiteral("Neutral")) << -1;
    // A reset sends the position in the list instead of the name, so the state must understand
    // both forms.
    QTest::newRow("ship, a reset gives the index") << 2 << int(Ship) << QVariant(1) << 1;
    QTest::newRow("group to Russia, Game")
        << 2 << int(Group) << QVariant(QStringLiteral("Russia")) << 1;
    QTest::newRow("group to neutral, Edit")
        << 1 << int(Group) << QVariant(QStringLiteral("Neutral")) << -1;
}

void TestMPVState::sideEdits()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, side);
    Scene scene(mode == 1 ? Mode::Edit : Mode::Game);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Kind(kind), mode);
    state->valueChanged(edit(QStringLiteral("SIDE"), value));
    QCOMPARE(scene.run(), 1);
    // Holds for the group rows too: a side given to the group reaches Mikasa, its member.
    QCOMPARE(scene.mikasa->side(), side);
    if (kind == Group)
        QCOMPARE(scene.group->side(), side);
    // Asahi is on side 1 from the start, so the rows that set neutral are the ones that would
    // notice if the order reached her as well.
    QCOMPARE(scene.asahi->side(), 1);
}

void TestMPVState::seaMapEdits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<QRectF>("geometry");

    // The chart starts as QRectF(10, 40, 2, 1). Moving one corner keeps the opposite one in place:
    // with the left edge at 9.5 the right one stays at 12, which makes the width 2.5.
    QTest::newRow("bottom left longitude") << "X0" << 9.5 << QRectF(9.5, 40.0, 2.5, 1.0);
    // Here y is the bottom latitude and the height goes north. The bottom moves to 39, the top
    // stays at 41, and the height becomes 2.
    QTest::newRow("bottom left latitude") << "Y0" << 39.0 << QRectF(10.0, 39.0, 2.0, 2.0);
    QTest::newRow("top right longitude") << "X1" << 13.0 << QRectF(10.0, 40.0, 3.0, 1.0);
    QTest::newRow("top right latitude") << "Y1" << 40.5 << QRectF(10.0, 40.0, 2.0, 0.5);
    // An edit that changes nothing makes no event, so the record is not filled with empty ones.
    QTest::newRow("the value it has sends nothing") << "X1" << 12.0 << chart;
}

void TestMPVState::seaMapEdits()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(QRectF, geometry);
    Scene scene(Mode::Edit);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, SeaMap, 1);
    state->valueChanged(edit(key, value));
    // The expected number of orders follows from the geometry: a row whose result is the starting
    // chart must have sent none.
    QCOMPARE(scene.run(), geometry == chart ? 0 : 1);
    QCOMPARE(scene.get()->seaMap()->geometry(), geometry);
}

void TestMPVState::groupRename_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("orders");
    QTest::addColumn<bool>("logged");

    // Orders and log lines are independent here: a good name sends one order in silence, the old
    // name sends none, and a refused one sends an order and is logged.
    QTest::newRow("a new name, Game") << 2 << "Vanguard"
                                      << "Vanguard" << 1 << false;
    QTest::newRow("a new name, Edit") << 1 << "Vanguard"
                                      << "Vanguard" << 1 << false;
    QTest::newRow("the same name sends nothing") << 2 << "First"
                                                 << "First" << 0 << false;
    // Refused names still leave a rename to the old name in the record.
    QTest::newRow("empty") << 2 << ""
                           << "First" << 1 << true;
    // Ships and groups share one set of names, so a ship's name is taken for a group as well.
    QTest::newRow("a ship's name") << 2 << "Asahi"
                                   << "First" << 1 << true;
    // Membership makes no exception: a group may not be called like a ship inside it.
    QTest::newRow("its own member's name") << 1 << "Mikasa"
                                           << "First" << 1 << true;
    // The root group that holds all ships counts as a name in use, too.
    QTest::newRow("the root's name") << 2 << "AllShips"
                                     << "First" << 1 << true;
}

void TestMPVState::groupRename()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, result);
    Scene scene(mode == 1 ? Mode::Edit : Mode::Game);
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Group, mode);
    state->valueChanged(edit(QStringLiteral("N"), name));
    QFETCH(int, orders);
    QFETCH(bool, logged);
    QCOMPARE(scene.run(), orders);
    QCOMPARE(scene.group->name(), result);
    // Looking the group up by name shows that the search agrees with the name the group itself
    // reports. The cast gives QCOMPARE two equal types.
    QCOMPARE(scene.get()->ships()->find(result), static_cast<BattleObject *>(scene.group));
    // Whatever the renames reported must include the names flag, since a listener would go by it
    // to renew the names it shows. Where nothing was reported the loop has nothing to check.
    for (const quint32 changes : scene.changes)
        QVERIFY(changes & BattleInfo::Names);
    const QString text = QStringLiteral("New group name '%1' already used or not correct. The old "
                                        "group name will be restored: 'First'")
                             .arg(name);
    // Compared in both directions, so the rows that accept a name also prove that this message was
    // not written.
    QCOMPARE(env->environment.lines.contains(text), logged);
}

void TestMPVState::badEdits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    // The chart spans 10 to 12 in longitude and 40 to 41 in latitude; 9.99 and 12.01 lie just
    // outside on either side.
    QTest::newRow("ship west of the chart") << int(Ship) << "X" << QVariant(9.99);
    QTest::newRow("ship east of the chart") << int(Ship) << "X" << QVariant(12.01);
    QTest::newRow("ship north of the chart") << int(Ship) << "Y" << QVariant(41.5);
    // The right number with the wrong sign, so a check on the size alone would not catch it.
    QTest::newRow("ship south of the chart") << int(Ship) << "Y" << QVariant(-40.5);
    QTest::newRow("longitude not a number") << int(Ship) << "X" << QVariant(notANumber);
    QTest::newRow("course not finite")
        << int(Ship) << "C" << QVariant(std::numeric_limits<double>::infinity());
    // Text that is no number must be refused. Taken as 0 it would stop the ship.
    QTest::newRow("speed text") << int(Ship) << "V" << QVariant(QStringLiteral("fast"));
    QTest::newRow("speed beyond the maximum") << int(Ship) << "V" << QVariant(18.5);
    QTest::newRow("a side no side has")
        << int(Ship) << "SIDE" << QVariant(QStringLiteral("France"));
    // There are three names at positions 0 to 2, so 3 is the first number past the end.
    QTest::newRow("a side index beyond the list") << int(Ship) << "SIDE" << QVariant(3);
    // Names are compared with their capitals: "russia" is not "Russia".
    QTest::newRow("group side no side has")
        << int(Group) << "SIDE" << QVariant(QStringLiteral("russia"));
    // A right edge at 9 would lie west of the left one at 10.
    QTest::newRow("inverted chart") << int(SeaMap) << "X1" << QVariant(9.0);
    // The bottom would meet the top at 41 and leave a chart with no height, which is refused like
    // an inverted one.
    QTest::newRow("empty chart") << int(SeaMap) << "Y0" << QVariant(41.0);
    QTest::newRow("chart beyond the pole") << int(SeaMap) << "Y1" << QVariant(95.0);
    QTest::newRow("chart beyond the date line") << int(SeaMap) << "X0" << QVariant(-181.0);
    // Text that may convert to a double and still be no number, so a successful conversion alone
    // is not enough to accept it.
    QTest::newRow("chart corner not a number")
        << int(SeaMap) << "X0" << QVariant(QStringLiteral("nan"));
}

void TestMPVState::badEdits()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    Scene scene(Mode::Edit);
    const MKinematicData before = scene.mikasa->state(scene.now());
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Kind(kind), 1);
    state->valueChanged(edit(key, value));
    // Refused by the state itself, before any order exists, with one line in the log to tell the
    // user.
    QCOMPARE(scene.run(), 0);
    QCOMPARE(env->environment.lines.size(), 1);
    // Both states are taken at the same battle time, so they can be compared exactly. Ship, side
    // and chart are checked whatever the kind, so an edit that went to the wrong object is noticed
    // as well.
    QCOMPARE(scene.mikasa->state(scene.now()), before);
    QCOMPARE(scene.mikasa->side(), 2);
    QCOMPARE(scene.get()->seaMap()->geometry(), chart);
}

void TestMPVState::readOnlyEditsIgnored_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    // The keys exist in the sets but are not editable in these modes. An edit for one of them may
    // still arrive, and then has to be dropped.
    QTest::newRow("Game: ship position") << 2 << int(Ship) << "X" << QVariant(11.0);
    QTest::newRow("Game: ship speed") << 2 << int(Ship) << "V" << QVariant(3.0);
    QTest::newRow("Game: chart corner") << 2 << int(SeaMap) << "X1" << QVariant(13.0);
    // Even Edit, which lets the most be changed, keeps a ship's name fixed.
    QTest::newRow("Edit: ship name") << 1 << int(Ship) << "N" << QVariant(QStringLiteral("Fuji"));
    QTest::newRow("Play: ship side")
        << 0 << int(Ship) << "SIDE" << QVariant(QStringLiteral("Russia"));
    QTest::newRow("Play: group name")
        << 0 << int(Group) << "N" << QVariant(QStringLiteral("Vanguard"));
    QTest::newRow("Play: group side")
        << 0 << int(Group) << "SIDE" << QVariant(QStringLiteral("Russia"));
    QTest::newRow("Play: chart corner") << 0 << int(SeaMap) << "X0" << QVariant(9.0);
}

void TestMPVState::readOnlyEditsIgnored()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    // Play's battle takes no orders at all; a Game battle shows whether one was sent.
    Scene scene(mode == 1 ? Mode::Edit : Mode::Game);
    const MKinematicData before = scene.mikasa->state(scene.now());
    // The state follows the mode of the row, so in the Play rows a Play state faces a battle that
    // would accept its order.
    const std::unique_ptr<MPVStateBase> state = makeState(scene, Kind(kind), mode);
    state->valueChanged(edit(key, value));
    // Dropped edits are judged by the battle alone; unlike in badEdits, the log is not looked at.
    QCOMPARE(scene.run(), 0);
    QCOMPARE(scene.mikasa->state(scene.now()), before);
    QCOMPARE(scene.mikasa->side(), 2);
    QCOMPARE(scene.group->name(), QStringLiteral("First"));
    QCOMPARE(scene.get()->seaMap()->geometry(), chart);
}

void TestMPVState::badEditShowsOldValue()
{
    Scene scene(Mode::Edit);
    // The list is declared before the states that write to it, so it is destroyed after them.
    PropertyList list;
    MPVStateShipEdit state(&list, scene.orders.get());
    state.show(scene.mikasa);
    // What the row would hold after the user's edit, before the state has spoken.
    MProperties typed;
    // The state's own properties are copied, since changing them directly would also change what
    // the state believes it shows.
    for (const MProperty *property : *state.properties())
        typed.add(std::make_unique<MProperty>(*property));
    typed.find(QStringLiteral("X"))->setValue(20.0);
    list.updateProperties(typed);
    // Makes sure that the row really holds the wrong value first; otherwise finding 10.5 later
    // would prove nothing.
    QCOMPARE(list.row(QStringLiteral("X"))->value().toDouble(), 20.0);

    state.valueChanged(edit(QStringLiteral("X"), 20.0));
    QCOMPARE(scene.run(), 0);
    // With no order to run, no change in the battle could renew the row. The state has to write
    // the ship's real longitude back by itself.
    QFUZZY(list.row(QStringLiteral("X"))->value().toDouble(), 10.5, 1e-12);

    // Meanwhile showing another object: the late refresh leaves its rows alone.
    MPVStateSeaMapEdit map(&list, scene.orders.get());
    // The second refusal leaves a refresh waiting, and the chart takes over the list before it is
    // delivered.
    state.valueChanged(edit(QStringLiteral("X"), 20.0));
    map.show(scene.get()->seaMap());
    // Delivers the waiting refresh now, so the check below sees its effect.
    QCoreApplication::sendPostedEvents();
    // Six rows are the chart's; had the ship's refresh gone through there would be thirteen.
    QCOMPARE(list.properties().size(), std::size_t(6));
    // Each of the two refused edits has been logged once, and the late refresh added no line.
    QCOMPARE(env->environment.lines.size(), 2);
}

// An application object is needed here as well, for the list widget and for the posted events.
QTEST_MAIN(TestMPVState)

#include "tst_mpvstate.moc"
