#pragma once

#include "mernav/model/mkinematicdata.h"
#include "navkin/navkin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QTransform>

#include <memory>
#include <optional>

class Battle;
class MProgram;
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
    const QTransform &chartTransform() const { return _chartTransform; }
    bool hasAbsA() const { return _hasAbsA; }
    double absA() const { return _absA; }
    double acceleration() const { return _acceleration; }
    bool hasNewSpeed() const { return _hasNewSpeed; }
    double newSpeed() const { return _newSpeed; }
    double turnSpeedFactor() const { return _turnSpeedFactor; }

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
    // and costs a call each time).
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
    QTransform::TransformationType _chartType = QTransform::TxNone;
    // An order that leaves a ship at rest gives one state for every instant.
    bool _atRest = false;
    MKinematicData _restState;

    double _chartLatitude = 0.0;
    bool _hasTurnRadius = false;
    double _turnRadiusDegrees = 0.0;
    QTransform _chartTransform;
    bool _hasAbsA = false;
    double _absA = 1.0;
    bool _hasNewSpeed = false;
};
