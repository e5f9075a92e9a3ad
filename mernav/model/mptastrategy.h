#pragma once

#include "mernav/model/mkinematicdata.h"
#include "navkin/navkin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QTransform>
#include <QXmlStreamAttributes>

#include <memory>
#include <optional>

class Battle;
class MProgram;
class MPTAStartedLaw;
namespace MDomUtils {
class TextWriter;
}

// What line ordering, move control and the automatic control need to know of a
// manoeuvre in progress: radius (nm), effective rate of speed change (kn/h, both
// as magnitudes), speed to reach (kn) and heading change (radians).
struct MProgramInfo
{
    double turnRadius = 0.0;
    double acceleration = 0.0;
    double newSpeed = 0.0;
    double turnAngle = 0.0;
};

// The parameters of a turn-and-accelerate manoeuvre and the computation on them.
// It belongs to one program (not owned) whose initial values and start time it uses.
class MPTAStrategy
{
public:
    explicit MPTAStrategy(MProgram *program);
    virtual ~MPTAStrategy();

    MPTAStrategy(const MPTAStrategy &) = delete;
    MPTAStrategy &operator=(const MPTAStrategy &) = delete;

    virtual MKinematicData state(const QDateTime &t) const = 0;
    virtual void prepare(const MShipMotionData &m) = 0;
    virtual void setUp(Battle *battle, std::optional<double> x, std::optional<double> y,
                       std::optional<double> course, std::optional<double> speed,
                       std::optional<double> turnAngle, std::optional<double> turnRadius,
                       std::optional<double> newSpeed, std::optional<double> absA) = 0;
    virtual void read(const QDomElement &element, Battle *battle) = 0;
    // The same from a start tag's attributes; false where only the element can tell.
    virtual bool read(const QXmlStreamAttributes &attributes, Battle *battle);
    // A copy of every field, bound to `program`.
    virtual std::unique_ptr<MPTAStrategy> clone(MProgram *program) const = 0;
    virtual QDomElement write(QDomDocument &document) const = 0;
    // The element of write() as text; by default through write().
    virtual void writeElement(MDomUtils::TextWriter &writer) const;
    // MProgramFactory::fromDom of the element write() gives; by default through it.
    virtual std::unique_ptr<MProgram> readBack(Battle *battle) const;
    virtual MProgramInfo info() const = 0;
    virtual std::unique_ptr<MProgram> restOfProgram(const QDateTime &t) const = 0;

    MProgram *program() const { return _program; }

protected:
    // For clone: the fields of `other`, bound to `program`.
    MPTAStrategy(const MPTAStrategy &other, MProgram *program);

    MProgram *_program = nullptr;
};

// Handles going astern as well as ahead: a new speed of the other sign is a stop
// followed by a start the other way.
class MPTAStrategyBiDir : public MPTAStrategy
{
    Q_DECLARE_TR_FUNCTIONS(MPTAStrategyBiDir)

public:
    explicit MPTAStrategyBiDir(MProgram *program);
    ~MPTAStrategyBiDir() override;

    MKinematicData state(const QDateTime &t) const override;
    void prepare(const MShipMotionData &m) override;
    void setUp(Battle *battle, std::optional<double> x, std::optional<double> y,
               std::optional<double> course, std::optional<double> speed,
               std::optional<double> turnAngle, std::optional<double> turnRadius,
               std::optional<double> newSpeed, std::optional<double> absA) override;
    void read(const QDomElement &element, Battle *battle) override;
    bool read(const QXmlStreamAttributes &attributes, Battle *battle) override;
    std::unique_ptr<MPTAStrategy> clone(MProgram *program) const override;
    QDomElement write(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    std::unique_ptr<MProgram> readBack(Battle *battle) const override;
    // Throws MInternalException until a turn radius, a new speed and a rate are known.
    MProgramInfo info() const override;
    std::unique_ptr<MProgram> restOfProgram(const QDateTime &t) const override;

    // The value read() takes from the text a Program element holds for `value`; none
    // when read() would refuse that text.
    static std::optional<double> writtenValue(double value);

    virtual void limitTurnRadius(const MShipMotionData &m);
    virtual void limitSpeeds(const MShipMotionData &m);

    double chartLatitude() const { return _chartLatitude; }
    double turnAngle() const { return _turnAngle; }
    bool hasTurnRadius() const { return _hasTurnRadius; }
    double turnRadius() const { return _turnRadius; }
    double turnRadiusDegrees() const { return _turnRadiusDegrees; }
    QTransform chartTransform() const;
    bool hasAbsA() const { return _hasAbsA; }
    double absA() const { return _absA; }
    double acceleration() const { return _acceleration; }
    bool hasNewSpeed() const { return _hasNewSpeed; }
    double newSpeed() const { return _newSpeed; }
    double turnSpeedFactor() const { return _turnSpeedFactor; }

    // Everything state() reads, copied side by side for the ship that runs this order;
    // empty before the start, and for a frame only Qt maps.
    MPTAStartedLaw startedLaw() const;

private:
    MPTAStrategyBiDir(const MPTAStrategyBiDir &other, MProgram *program);

    // The attributes of the "Program" element, given to add(name, value) one by one:
    // the DOM and the text are written from the one list.
    template <class Add> void writeAttributes(Add &&add) const;

    // The manoeuvre `milliseconds` after its start in its own frame (nm, heading change
    // in radians).
    MPoint local(qint64 milliseconds) const;
    // The chart state of a point of that frame: the transform with the very operations
    // QTransform::map does for the transform's type, so every digit stays its own.
    MKinematicData chartState(const MPoint &p) const;

    // What state() reads comes first, side by side: the law's parameters, then the
    // transform's coefficients and its type (QTransform's own test of the type is fuzzy
    // and costs a call each time). The transform itself is not kept: a long record holds
    // many of these, and the coefficients are all there is of it (it is never projective).
    double _turnAngle = 0.0;
    double _turnRadius = 0.0;
    double _acceleration = 0.0;
    double _newSpeed = 0.0;
    double _turnSpeedFactor = 1.0;
    double _m11 = 1.0;
    double _m12 = 0.0;
    double _m21 = 0.0;
    double _m22 = 1.0;
    double _dx = 0.0;
    double _dy = 0.0;

    double _chartLatitude = 0.0;
    double _turnRadiusDegrees = 0.0;
    double _absA = 1.0;
    QTransform::TransformationType _chartType = QTransform::TxNone;
    // An order that leaves a ship at rest gives one state for every instant.
    bool _atRest = false;
    bool _hasTurnRadius = false;
    bool _hasAbsA = false;
    bool _hasNewSpeed = false;
};

// A started order as its ship keeps it: the law's inputs, the start instant, the start
// course and the chart transform's coefficients in one place. The ship asks for its
// state more than for anything else; from this copy no pointer leads on to the program
// and its strategy, and no virtual call. The same operations as the strategy's state(),
// so that every digit is the same.
class MPTAStartedLaw
{
public:
    bool isEmpty() const { return !_started; }
    // When the order started, in milliseconds since the epoch.
    qint64 t0() const { return _t0; }
    // The state `milliseconds` (not negative) after the start.
    MKinematicData state(qint64 milliseconds) const
    {
        if (_atRest)
            return _restState;
        return moving(milliseconds);
    }

private:
    friend class MPTAStrategyBiDir;

    MKinematicData moving(qint64 milliseconds) const;

    MTurnAccelerateInput _input;
    double _course = 0.0;
    double _m11 = 1.0;
    double _m12 = 0.0;
    double _m21 = 0.0;
    double _m22 = 1.0;
    double _dx = 0.0;
    double _dy = 0.0;
    QTransform::TransformationType _chartType = QTransform::TxNone;
    bool _atRest = false;
    bool _started = false;
    qint64 _t0 = 0;
    MKinematicData _restState;
};
