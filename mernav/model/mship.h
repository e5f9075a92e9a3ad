#pragma once

#include "mernav/model/battleobject.h"
#include "mernav/model/mptastrategy.h"

// One ship: class data from a ships file, a side, and the program it executes.
class MShip : public BattleObject
{
    Q_DECLARE_TR_FUNCTIONS(MShip)

public:
    MShip();
    ~MShip() override;

    // The program's state at t; the zero state without a program. Inline: the clock, the
    // map and the automatic control ask every ship for it at every step.
    MKinematicData state(const QDateTime &t) const final
    {
        // The ship's own copy of its order's law; whatever that cannot answer (no
        // program, an instant before the start or none at all) the program answers,
        // errors included.
        if (!_law.isEmpty() && t.isValid()) {
            const qint64 at = t.toMSecsSinceEpoch();
            if (at >= _law.t0())
                return _law.state(at - _law.t0());
        }
        return _program ? _program->state(t) : MKinematicData();
    }
    MShipMotionData motionData(const QDateTime &t) const override;
    // Throws MProgramTimeException when the current program starts later than t.
    void setProgram(std::unique_ptr<MProgram> &&program, const QDateTime &t) override;
    // Reads a "Ship" element of a ships file.
    void fromDom(const QDomElement &element) override;
    BattleObjects collect(Collect kind) const override;
    QString iconName() const override;
    QDomElement toDom(QDomDocument &document, bool shallow) const override;
    // The "State" element of the battle record: program, T0 and side.
    QDomElement stateToDom(QDomDocument &document) const override;
    void stateFromDom(const QDomElement &element) override;
    void clearMotion() override;

private:
    void install(std::unique_ptr<MProgram> &&program, const MShipMotionData &m, const QDateTime &t);

    // The current program's law, when it is a started turn-and-accelerate order.
    MPTAStartedLaw _law;
};
