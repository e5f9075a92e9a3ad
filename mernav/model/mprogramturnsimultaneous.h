#pragma once

#include "mernav/model/mprogramturnaccelerate.h"

// A group order: every member starts the same manoeuvre at the same instant, so the
// line keeps its bearing.
class MProgramTurnSimultaneous : public MProgramTurnAccelerate
{
public:
    MProgramTurnSimultaneous();
    ~MProgramTurnSimultaneous() override;

    std::unique_ptr<MProgram> clone() const override;
    QString typeName() const override;

protected:
    MProgramTurnSimultaneous(const MProgramTurnSimultaneous &other);
};
