#pragma once

#include "mernav/model/mprogramturnaccelerate.h"

// A group order: the members start the same manoeuvre one after another, each where
// the head of the column started it.
class MProgramTurnInSuccession : public MProgramTurnAccelerate
{
public:
    MProgramTurnInSuccession();
    ~MProgramTurnInSuccession() override;

    std::unique_ptr<MProgram> clone() const override;
    QString typeName() const override;

protected:
    MProgramTurnInSuccession(const MProgramTurnInSuccession &other);
};
