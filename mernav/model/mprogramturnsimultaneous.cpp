#include "mernav/model/mprogramturnsimultaneous.h"

MProgramTurnSimultaneous::MProgramTurnSimultaneous() = default;

MProgramTurnSimultaneous::MProgramTurnSimultaneous(const MProgramTurnSimultaneous &other) = default;

MProgramTurnSimultaneous::~MProgramTurnSimultaneous() = default;

std::unique_ptr<MProgram> MProgramTurnSimultaneous::clone() const
{
    return std::unique_ptr<MProgram>(new MProgramTurnSimultaneous(*this));
}

// The rest of the order is made through the factory under this name, so it stays a
// group order of the same kind.
QString MProgramTurnSimultaneous::typeName() const
{
    return QStringLiteral("turn_simultaneous");
}
