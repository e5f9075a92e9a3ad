#pragma once

#include "mernav/model/mprogram.h"
#include "mernav/model/mptastrategy.h"

#include <memory>
#include <optional>

// Turn through an angle on a circle while changing to a new speed: the one manoeuvre
// of the battle model. The parameters and the computation live in the strategy.
class MProgramTurnAccelerate : public MProgram
{
public:
    MProgramTurnAccelerate();
    ~MProgramTurnAccelerate() override;

    MProgramTurnAccelerate &operator=(const MProgramTurnAccelerate &) = delete;

    MKinematicData state(const QDateTime &t) const override;
    void prepare(const MShipMotionData &m) override;
    void readParameters(const QDomElement &element, Battle *battle) override;
    bool readParameters(const QXmlStreamAttributes &attributes, Battle *battle) override;
    std::unique_ptr<MProgram> clone() const override;
    QDomElement toDom(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    std::unique_ptr<MProgram> readBack(Battle *battle) const override;
    // Of the same type as this program (the group programs included).
    std::unique_ptr<MProgram> restOfProgram(const QDateTime &t) const override;
    QString typeName() const override;

    // Every value that is not given is taken from the ship when the program starts:
    // the initial values from its state, the turn radius and rate from its limits,
    // the new speed from its speed; no turn angle means straight on.
    virtual void setUp(Battle *battle, std::optional<double> x = std::nullopt,
                       std::optional<double> y = std::nullopt,
                       std::optional<double> course = std::nullopt,
                       std::optional<double> speed = std::nullopt,
                       std::optional<double> turnAngle = std::nullopt,
                       std::optional<double> turnRadius = std::nullopt,
                       std::optional<double> newSpeed = std::nullopt,
                       std::optional<double> absA = std::nullopt);

    // Throws MInternalException until a turn radius, a new speed and a rate are known.
    MProgramInfo info() const { return _strategy->info(); }
    const MPTAStrategy *strategy() const { return _strategy.get(); }

protected:
    // Copies the base fields and binds a copy of the strategy to the new program.
    MProgramTurnAccelerate(const MProgramTurnAccelerate &other);

private:
    std::unique_ptr<MPTAStrategy> _strategy;
};
