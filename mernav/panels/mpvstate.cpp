/*
 * Turns a chart, a ship or a group into property rows, and edits of those rows into events. Both
 * show and update build a new set through the virtual createProperties, keep it and pass it to the
 * list. An edit returns through valueChanged, which looks up the editable flag in the kept set,
 * checks the value and sends an event to the observer instead of changing the object itself. A
 * refused value is logged, and a queued update puts the object's real values back into the list.
 * The Edit and Play variants differ from their bases in the editable flags alone.
 */
#include "mernav/panels/mpvstate.h"

#include "mernav/model/battle.h"
#include "mernav/model/battleobserver.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mshipgroup.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/model/mvesseltype.h"
#include "mernav/panels/propertylist/mproperty.h"
#include "mernav/panels/propertylist/propertylist.h"
#include "mernav/record/meventgroup.h"
#include "mernav/record/meventprogram.h"
#include "mernav/record/meventseamap.h"
#include "mernav/record/meventside.h"
#include "mernav/shell/mdisplayunits.h"
#include "mernav/storage/mcoordinates.h"
#include "mernav/storage/menvironment.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <QMetaObject>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

// The set owns the new row; the returned pointer lets a caller go on to make it editable. The data
// argument carries what the row's type needs besides its value, such as the choices of a list or
// the bounds of a number.
MProperty *add(MProperties &set, int type, const QString &key, const QString &label,
               const QVariant &value, const QString &help = QString(),
               const QVariant &data = QVariant())
{
    auto property = std::make_unique<MProperty>(type, key, label, value, data);
    property->setWhatsThis(help);
    return set.add(std::move(property));
}

void setEditable(MProperties &set, std::initializer_list<const char *> keys)
{
    // Keys absent from the set are passed over without notice.
    for (const char *key : keys)
        if (MProperty *property = set.find(QLatin1String(key)))
            property->setEditable(true);
}

void clearEditable(MProperties &set)
{
    for (MProperty *property : set)
        property->setEditable(false);
}

// The row shows neutral as the first choice.
int sideIndex(int side)
{
    // The side doubles as the position in the list of names. Neutral is kept as -1 in events,
    // which lands on 0 here like any other value outside 1 and 2.
    return side == 1 || side == 2 ? side : 0;
}

// A list row reports the chosen text; a reset reports the index it was built with.
std::optional<int> sideOf(const QVariant &value, const QStringList &names)
{
    int index = -1;
    if (value.typeId() == QMetaType::Int)
        index = value.toInt();
    else
        index = names.indexOf(value.toString());
    // Text that is not among the names has index -1 and is refused here, as is a number above 2.
    if (index < 0 || index > 2)
        return std::nullopt;
    // Reverses sideIndex: with the names Neutral, Red, Black, the text "Black" gives 2, the number
    // 1 gives 1, and "Neutral" gives index 0 and so side -1.
    return index == 0 ? -1 : index;
}

QStringList sideNames(const QString &neutral, const Battle *battle)
{
    // Position equals side number, which sideIndex and sideOf rely on. Without a battle or header
    // the two sides still get empty entries, so the list keeps its three places.
    QStringList names{neutral};
    for (int side = 1; side <= 2; ++side)
        names.append(battle && battle->header() ? battle->header()->side(side).name() : QString());
    return names;
}

std::optional<double> finiteValue(const MProperty &property)
{
    bool ok = false;
    const double value = property.value().toDouble(&ok);
    // Text such as "nan" or "inf" converts successfully, so the ok flag is not enough. A NaN
    // compares false with everything and would slip through range checks of the form "value >
    // limit".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString coordinateText(double value, MCoordinateKind kind)
{
    return formatCoordinate(value, kind, true);
}

} // namespace

MPVStateBase::MPVStateBase(PropertyList *list, BattleObserver *observer)
    : _list(list), _observer(observer), _alive(std::make_shared<int>(0))
{}

MPVStateBase::~MPVStateBase() = default;

// Edits are ignored unless a subclass handles them.
void MPVStateBase::valueChanged(const MProperty &) {}

Battle *MPVStateBase::battle() const
{
    return _observer ? _observer->battle() : nullptr;
}

QDateTime MPVStateBase::now() const
{
    const Battle *b = battle();
    return b ? b->currentTime() : QDateTime();
}

// Asks the set built last, not the property that came with the edit. Before the first show and
// after forget there is no set, so nothing is editable.
bool MPVStateBase::isEditable(const QString &key) const
{
    const MProperty *property = _properties ? _properties->find(key) : nullptr;
    return property && property->isEditable();
}

void MPVStateBase::send(std::unique_ptr<MEvent> event)
{
    // Without an observer the event is destroyed unsent.
    if (_observer)
        _observer->registerEvent(std::move(event), false, false);
}

// Shared by ships and groups. The names must be those the row was built with, since the position
// of the chosen text decides the side.
void MPVStateBase::sendSide(const QVariant &value, const QStringList &sideNames,
                            const QString &objectName)
{
    const std::optional<int> side = sideOf(value, sideNames);
    if (!side) {
        refuse(QCoreApplication::translate(
                   "MPVStateShip",
                   "'%1' is not a side of this scenario. The side of '%2' stays as it was")
                   .arg(value.toString(), objectName));
        return;
    }
    send(std::make_unique<MEventSide>(objectName, *side, now()));
}

// Logs the text, then has the list drop the rejected input by refreshing from the object. The
// refresh is queued, so the caller goes on before it happens.
void MPVStateBase::refuse(const QString &text)
{
    MEnvironment::current().log(text);
    if (!_list)
        return;
    // Not now: the edit comes from inside one of the list's editors.
    const std::weak_ptr<int> alive = _alive;
    // Two lifetimes matter here. With the list as context, Qt discards the call if the list is
    // destroyed first; the weak token tells whether the state itself has gone.
    QMetaObject::invokeMethod(
        _list,
        [this, alive] {
            // The token has to be tested before any member is read, because with an expired one
            // "this" points to a destroyed state. A missing set means the object was forgotten or
            // nothing is shown.
            if (alive.expired() || !_properties)
                return;
            // Another state may have filled the list meanwhile.
            const MProperties &shown = _list->properties();
            // Equal size plus every key found means the list still holds this state's rows. A ship
            // has 13 rows, the chart 6 and a group 2, so rows of another kind already differ in
            // number, and refreshing over them would mix two objects.
            if (shown.size() != _properties->size())
                return;
            for (const MProperty *property : *_properties)
                if (!shown.find(property->key()))
                    return;
            try {
                // This runs from the event loop, outside the try block of whoever passed the edit
                // on, so an exception has to be caught here.
                update();
            } catch (const MException &error) {
                MEnvironment::current().log(error.message());
            }
        },
        Qt::QueuedConnection);
}

template <class T> MPVState<T>::~MPVState() = default;

template <class T> void MPVState<T>::update()
{
    // Rebuilds the values for the same object. If createProperties throws, the assignment does not
    // happen and the former set and rows stay. A null result, from a missing object or battle,
    // empties the list.
    _properties = createProperties(_object);
    if (!_list)
        return;
    if (_properties)
        _list->updateProperties(*_properties);
    else
        _list->clear();
}

// Changes the object and replaces the list's rows, where update refreshes the ones present. A null
// object is the way to clear both state and list.
template <class T> void MPVState<T>::show(T *object)
{
    _object = object;
    _properties = createProperties(object);
    if (!_list)
        return;
    if (_properties)
        _list->setProperties(*_properties);
    else
        _list->clear();
}

// Leaves the list alone, as it may hold another state's rows. With the set gone, later edits are
// ignored and a refresh still queued by refuse does nothing.
template <class T> void MPVState<T>::forget()
{
    _object = nullptr;
    _properties.reset();
}

// The template's member definitions live in this source file, so each type used elsewhere must be
// instantiated here or linking fails.
template class MPVState<MSeaMap>;
template class MPVState<MShip>;
template class MPVState<MShipGroup>;

// The chart.

std::unique_ptr<MProperties> MPVStateSeaMap::createProperties(MSeaMap *seaMap)
{
    const Battle *b = battle();
    if (!seaMap || !b)
        return nullptr;
    // The rectangle keeps one corner and a size, while the rows show two corners: x 10, y 50,
    // width 5, height 3 reads as 10, 50 and 15, 53.
    const QRectF rect = seaMap->geometry();
    auto set = std::make_unique<MProperties>();
    add(*set, MProperty::Text, QStringLiteral("N"), tr("Name"),
        b->header() ? b->header()->name() : QString(),
        tr("Current scenario name<br>It can be changed using <b>%1/%2</b> menu in <b>Edit</b> "
           "mode")
            .arg(QCoreApplication::translate("MMainWindowState", "File"),
                 QCoreApplication::translate("MMainWindowState", "Properties...")));
    add(*set, MProperty::Longitude, QStringLiteral("X0"), tr("Bottom Left Longitude"), rect.x(),
        tr("Bottom left map point longitude<br>It can be changed in <b>Edit</b> mode"));
    add(*set, MProperty::Latitude, QStringLiteral("Y0"), tr("Bottom Left Latitude"), rect.y(),
        tr("Bottom left map point latitude<br>It can be changed in <b>Edit</b> mode"));
    add(*set, MProperty::Longitude, QStringLiteral("X1"), tr("Top Right Longitude"),
        rect.x() + rect.width(),
        tr("Top right map point longitude<br>It can be changed in <b>Edit</b> mode"));
    add(*set, MProperty::Latitude, QStringLiteral("Y1"), tr("Top Right Latitude"),
        rect.y() + rect.height(),
        tr("Top right map point latitude<br>It can be changed in <b>Edit</b> mode"));
    // The length of a minute of longitude varies with latitude, so the value holds for the bottom
    // edge of the chart. Being derived, it stays read-only in the Edit variant too.
    add(*set, MProperty::Double, QStringLiteral("LK"), tr("Miles in 1' longitude"),
        milesPerMinuteOfLongitude(rect.y()), tr("Miles in 1' longitude in bottom left map point"));
    return set;
}

void MPVStateSeaMap::valueChanged(const MProperty &property)
{
    const QString key = property.key();
    if (!_object || !battle() || !isEditable(key))
        return;
    // All four edges are taken from the chart and one is replaced below, so an edit of one corner
    // coordinate leaves the other three where they are.
    const QRectF rect = _object->geometry();
    double x0 = rect.x();
    double y0 = rect.y();
    double x1 = rect.x() + rect.width();
    double y1 = rect.y() + rect.height();
    const std::optional<double> value = finiteValue(property);
    if (!value) {
        refuse(tr("'%1' is not a coordinate. The map stays as it was")
                   .arg(property.value().toString()));
        return;
    }
    const bool longitude = key == QLatin1String("X0") || key == QLatin1String("X1");
    // Both ends are allowed: 180 and -180 pass for a longitude, 90.5 is refused for a latitude.
    const double limit = longitude ? 180.0 : 90.0;
    if (std::fabs(*value) > limit) {
        refuse(tr("%1 lies beyond the globe. The map stays as it was")
                   .arg(coordinateText(*value, longitude ? MCoordinateKind::Longitude
                                                         : MCoordinateKind::Latitude)));
        return;
    }
    if (key == QLatin1String("X0"))
        x0 = *value;
    else if (key == QLatin1String("Y0"))
        y0 = *value;
    else if (key == QLatin1String("X1"))
        x1 = *value;
    else if (key == QLatin1String("Y1"))
        y1 = *value;
    else
        return;
    // Width and height are worked out again from the corners. Moving the left edge of a chart at
    // 10, 50 sized 5 by 3 to 12 gives width 3, and the right edge remains at 15.
    const QRectF changed(x0, y0, x1 - x0, y1 - y0);
    // QRectF compares with a tolerance, so re-entering the same number, or one differing by
    // rounding, sends no event.
    if (changed == rect)
        return;
    // The map has to keep an inside: the bottom left corner stays below and left of
    // the top right one.
    if (!(x1 > x0) || !(y1 > y0)) {
        refuse(tr("The bottom left corner (%1, %2) must lie below and left of the top right "
                  "corner (%3, %4). The map stays as it was")
                   .arg(coordinateText(x0, MCoordinateKind::Longitude),
                        coordinateText(y0, MCoordinateKind::Latitude),
                        coordinateText(x1, MCoordinateKind::Longitude),
                        coordinateText(y1, MCoordinateKind::Latitude)));
        return;
    }
    send(std::make_unique<MEventSeaMap>(now(), changed));
}

std::unique_ptr<MProperties> MPVStateSeaMapEdit::createProperties(MSeaMap *seaMap)
{
    std::unique_ptr<MProperties> set = MPVStateSeaMap::createProperties(seaMap);
    // The name and the miles per minute are left out: valueChanged has no way to apply them.
    if (set)
        setEditable(*set, {"X0", "Y0", "X1", "Y1"});
    return set;
}

std::unique_ptr<MProperties> MPVStateSeaMapPlay::createProperties(MSeaMap *seaMap)
{
    std::unique_ptr<MProperties> set = MPVStateSeaMap::createProperties(seaMap);
    // With every flag cleared, the inherited valueChanged returns at its first check whatever the
    // row.
    if (set)
        clearEditable(*set);
    return set;
}

// A ship.

MPVStateShip::MPVStateShip(PropertyList *list, BattleObserver *observer)
    : MPVState<MShip>(list, observer), _sideNames(::sideNames(tr("Neutral"), battle()))
{}

// Static so that the group state can show the same help on its own side row.
QString MPVStateShip::sideHelp()
{
    return tr("Active ship or ships group side<br><br>One side ships are <b><font "
              "color=red>red</font></b>. Opponent's ships are <b><font "
              "color=black>black</font></b>. Neutral ships are <b><font "
              "color=blue>blue</font></b>. To set active ship side select it from the list");
}

std::unique_ptr<MProperties> MPVStateShip::createProperties(MShip *ship)
{
    const Battle *b = battle();
    if (!ship || !b)
        return nullptr;
    // The position, course and speed are computed for the battle's current time, so update brings
    // new numbers for the same ship as time moves on.
    const MShipMotionData motion = ship->motionData(b->currentTime());
    const MKinematicData &s = motion.state;
    const QString moveControl = QCoreApplication::translate("MControlMove", "Move Control");
    auto set = std::make_unique<MProperties>();
    add(*set, MProperty::Text, QStringLiteral("N"), tr("Name"), ship->name(),
        tr("Active ship name<br><br>Active ship is highlighted with green. To change active ship "
           "select another one in the map or in <b>%1</b> window using mouse")
            .arg(QCoreApplication::translate("MGroupView", "Ships tree")));
    add(*set, MProperty::Longitude, QStringLiteral("X"), tr("Longitude"), s.x,
        tr("Active ship longitude at this moment<br><br>To control active ship in <b>Game</b> "
           "mode use arrow keys or <b>%1</b> window. To position active ship in <b>Edit</b> mode "
           "drag it using mouse or enter new coordinate here")
            .arg(moveControl));
    add(*set, MProperty::Latitude, QStringLiteral("Y"), tr("Latitude"), s.y,
        tr("Active ship latitude at this moment<br><br>To control active ship in <b>Game</b> "
           "mode use arrow keys or <b>%1</b> window. To position active ship in <b>Edit</b> mode "
           "drag it using mouse or enter new coordinate here")
            .arg(moveControl));
    add(*set, MProperty::Course, QStringLiteral("C"), tr("Course"), s.course,
        tr("Active ship course at this moment<br><br>To control active ship in <b>Game</b> mode "
           "use arrow keys or <b>%1</b> window. To set active ship course in <b>Edit</b> mode "
           "enter new value here")
            .arg(moveControl));
    // Shown in the chosen units, entered back into knots (valueChanged).
    const MDisplayUnits &units = MDisplayUnits::current();
    // The units are looked up on each build, so a changed choice of units shows up with the next
    // update.
    const QString speedUnit = MDisplayUnits::unitText(units.speedUnit());
    const QString sizeUnit = MDisplayUnits::unitText(units.shipSizeUnit());
    add(*set, MProperty::Double, QStringLiteral("V"),
        units.speedUnit() == MDisplayUnits::Knots ? tr("Speed") : tr("Speed (%1)").arg(speedUnit),
        units.toSpeed(s.speed),
        tr("Active ship speed at this moment in %1<br><br>To control active ship in "
           "<b>Game</b> mode use arrow keys or <b>%2</b> window. To set active ship speed in "
           "<b>Edit</b> mode enter new value here")
            .arg(speedUnit, moveControl),
        QVariantList{-units.toSpeed(motion.maxSpeed), units.toSpeed(motion.maxSpeed), 3});
    // Already editable in the base class, so a side can be changed without the Edit variant. The
    // names passed as data are the ones sendSide later searches.
    add(*set, MProperty::List, QStringLiteral("SIDE"), tr("Side"), sideIndex(ship->side()),
        sideHelp(), _sideNames)
        ->setEditable(true);
    add(*set, MProperty::Text, QStringLiteral("TYPE"), tr("Vessel type"),
        vesselTypeText(ship->vesselType()),
        tr("Active ship type<br><br>This info is stored in the ships configuration file"));
    add(*set, MProperty::Int, QStringLiteral("SIZE"), tr("Vessel size"), ship->size(),
        tr("Active ship relative size in terms of <b>Mernav</b> rule description <br><br>This "
           "info is stored in the ships configuration file"));
    add(*set, MProperty::Double, QStringLiteral("LENGTH"), tr("Length (%1)").arg(sizeUnit),
        units.toShipSize(ship->length()),
        tr("Active ship length (%1) <br><br>This info is stored in the ships configuration file")
            .arg(sizeUnit));
    add(*set, MProperty::Double, QStringLiteral("WIDTH"), tr("Width (%1)").arg(sizeUnit),
        units.toShipSize(ship->width()),
        tr("Active ship width (%1) <br><br>This info is stored in the ships configuration file")
            .arg(sizeUnit));
    add(*set, MProperty::Double, QStringLiteral("MAXSPEED"), tr("Max. speed (%1)").arg(speedUnit),
        units.toSpeed(motion.maxSpeed),
        tr("Active ship max speed in %1 <br><br>This info is stored in the ships "
           "configuration file")
            .arg(speedUnit));
    // Converted first and rounded up afterwards, so the shown figure does not understate the
    // radius: 120.2 in the chosen unit reads 121.
    add(*set, MProperty::Double, QStringLiteral("TURNR"), tr("Turn radius (%1)").arg(sizeUnit),
        std::ceil(units.toShipSize(motion.minTurnRadius)),
        tr("Active ship minimal turn radius (%1) <br><br>This info is stored in the ships "
           "configuration file")
            .arg(sizeUnit));
    add(*set, MProperty::Double, QStringLiteral("LOSC"), tr("Turn speed coef."),
        turnSpeedFactorForSize(ship->size()),
        tr("Coefficient of speed degradation in turn <br><br>This info is calculated"));
    return set;
}

void MPVStateShip::valueChanged(const MProperty &property)
{
    MShip *ship = _object;
    Battle *b = battle();
    const QString key = property.key();
    if (!ship || !b || !isEditable(key))
        return;
    // One time serves both for reading the ship's motion and for stamping the event, so the new
    // program continues from the very state it was based on.
    const QDateTime t = b->currentTime();
    if (key == QLatin1String("SIDE")) {
        sendSide(property.value(), _sideNames, ship->name());
        return;
    }
    const bool isX = key == QLatin1String("X");
    const bool isY = key == QLatin1String("Y");
    const bool isC = key == QLatin1String("C");
    const bool isV = key == QLatin1String("V");
    // The remaining rows describe the vessel and cannot be changed by a program.
    if (!isX && !isY && !isC && !isV)
        return;
    const std::optional<double> value = finiteValue(property);
    if (!value) {
        refuse(tr("'%1' is not a value of %2. '%3' stays as it was")
                   .arg(property.value().toString(), property.label(), ship->name()));
        return;
    }
    const MShipMotionData motion = ship->motionData(t);
    // A copy of the ship's state at this time. One member is replaced below and the other three go
    // into the program unchanged, so a new course keeps place and speed.
    MKinematicData s = motion.state;
    // Without a chart the rectangle is empty and lies at the origin, so any longitude or latitude
    // other than 0 is refused.
    const QRectF chart = b->seaMap() ? b->seaMap()->geometry() : QRectF();
    if (isX) {
        // The edges of the chart belong to it: on a chart from 10 to 15, both 10 and 15 are
        // accepted.
        if (*value < chart.x() || *value > chart.x() + chart.width()) {
            refuse(tr("Longitude %1 lies outside the map. '%2' stays where it is")
                       .arg(coordinateText(*value, MCoordinateKind::Longitude), ship->name()));
            return;
        }
        s.x = *value;
    } else if (isY) {
        // The chart's rectangle grows northward: y is its southern edge.
        if (*value < chart.y() || *value > chart.y() + chart.height()) {
            refuse(tr("Latitude %1 lies outside the map. '%2' stays where it is")
                       .arg(coordinateText(*value, MCoordinateKind::Latitude), ship->name()));
            return;
        }
        s.y = *value;
    } else if (isC) {
        // Any finite course is taken and brought to its normal form, so there is no refusal as for
        // the other three values.
        s.course = normalizedCourse(*value);
    } else {
        // The top of the shown range, turned back into knots, may round past the top.
        const double shown = MDisplayUnits::current().fromSpeed(*value);
        // Despite its name, "shown" is already in knots here. Negative speeds down to minus the
        // maximum are accepted. std::clamp needs the lower bound not to exceed the upper, so the
        // maximum speed must not be negative.
        const double knots = std::clamp(shown, -motion.maxSpeed, motion.maxSpeed);
        // The tolerance grows with the maximum speed but does not fall below 1e-9. At a maximum of
        // 20 knots it is 2e-8: an entry that converts to 20.000000001 is taken as 20, while 20.1
        // is refused.
        if (std::fabs(shown - knots) > 1e-9 * std::max(1.0, motion.maxSpeed)) {
            refuse(tr("Speed %1 is beyond the maximum speed %2 of '%3'. The speed stays as it was")
                       .arg(*value)
                       .arg(MDisplayUnits::current().toSpeed(motion.maxSpeed))
                       .arg(ship->name()));
            return;
        }
        s.speed = knots;
    }
    // The event carries a whole program, with position, course and speed together, even when a
    // single row was edited.
    send(std::make_unique<MEventProgram>(
        MProgramFactory::createAtWith(s.x, s.y, s.course, s.speed, b), ship->name(), t));
}

std::unique_ptr<MProperties> MPVStateShipEdit::createProperties(MShip *ship)
{
    std::unique_ptr<MProperties> set = MPVStateShip::createProperties(ship);
    // The side is editable in the base set already; the position, course and speed are what this
    // variant adds.
    if (set)
        setEditable(*set, {"X", "Y", "C", "V", "SIDE"});
    return set;
}

std::unique_ptr<MProperties> MPVStateShipPlay::createProperties(MShip *ship)
{
    std::unique_ptr<MProperties> set = MPVStateShip::createProperties(ship);
    // Also withdraws the side, which the base class leaves editable.
    if (set)
        clearEditable(*set);
    return set;
}

// A group.

MPVStateShipGroup::MPVStateShipGroup(PropertyList *list, BattleObserver *observer)
    : MPVState<MShipGroup>(list, observer), _sideNames(::sideNames(tr("Neutral"), battle()))
{}

std::unique_ptr<MProperties> MPVStateShipGroup::createProperties(MShipGroup *group)
{
    if (!group || !battle())
        return nullptr;
    auto set = std::make_unique<MProperties>();
    // Both rows of a group are editable in the base class, so renaming and changing sides need no
    // Edit variant.
    add(*set, MProperty::Text, QStringLiteral("N"), tr("Name"), group->name())->setEditable(true);
    add(*set, MProperty::List, QStringLiteral("SIDE"), tr("Side"), sideIndex(group->side()),
        MPVStateShip::sideHelp(), _sideNames)
        ->setEditable(true);
    return set;
}

void MPVStateShipGroup::valueChanged(const MProperty &property)
{
    MShipGroup *group = _object;
    Battle *b = battle();
    const QString key = property.key();
    if (!group || !b || !isEditable(key))
        return;
    const QDateTime t = b->currentTime();
    if (key == QLatin1String("SIDE")) {
        sendSide(property.value(), _sideNames, group->name());
        return;
    }
    if (key != QLatin1String("N"))
        return;
    const QString oldName = group->name();
    const QString newName = property.value().toString();
    // Leaving the editor without a change puts nothing in the record.
    if (newName == oldName)
        return;
    // Events address objects by name, as the side change above does, so an empty name or one that
    // already belongs to an object cannot be given to a group.
    if (!newName.isEmpty() && !b->ships()->find(newName)) {
        send(std::make_unique<MEventGroupRename>(oldName, newName, b, t));
        return;
    }
    // The record keeps the attempt as a rename to the old name.
    refuse(tr("New group name '%1' already used or not correct. The old group name will be "
              "restored: '%2'")
               .arg(newName, oldName));
    // Old and new name are equal, so the group keeps its name. The refresh from refuse is merely
    // queued, so this event is handed over before the row is restored.
    send(std::make_unique<MEventGroupRename>(oldName, oldName, b, t));
}

std::unique_ptr<MProperties> MPVStateShipGroupPlay::createProperties(MShipGroup *group)
{
    std::unique_ptr<MProperties> set = MPVStateShipGroup::createProperties(group);
    // Both rows lose their flag, so neither a rename nor a side change gets past the inherited
    // valueChanged.
    if (set)
        clearEditable(*set);
    return set;
}
