#include "navkin/navkin.h"

// Out-of-line destructors anchor the vtables and typeinfo of the exception classes in
// the library, so a catch in the program matches what the library throws.
MathExc::~MathExc() = default;
BadRoot::~BadRoot() = default;
InputData::~InputData() = default;
DivByZero::~DivByZero() = default;
