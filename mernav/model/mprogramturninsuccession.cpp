#include "mernav/model/mprogramturninsuccession.h"

MProgramTurnInSuccession::MProgramTurnInSuccession() = default;

MProgramTurnInSuccession::MProgramTurnInSuccession(const MProgramTurnInSuccession &other) = default;

MProgramTurnInSuccession::~MProgramTurnInSuccession() = default;

std::unique_ptr<MProgram> MProgramTurnInSuccession::clone() const
{
    return std::unique_ptr<MProgram>(new MProgramTurnInSuccession(*this));
}

// The rest of the order is made through the factory under this name, so it stays a
// group order of the same kind.
QString MProgramTurnInSuccession::typeName() const
{
    return QStringLiteral("turn_in_succession");
}
