#pragma once

#include "mernav/storage/mscenarioheader.h"

#include <QPixmap>
#include <QSize>

// The flag picture of a side, chosen by its country.
namespace MFlags {

// Every flag is drawn at this size; widgets size themselves by it even when a
// picture is missing.
inline constexpr QSize size{32, 23};

QPixmap flag(MScenarioSide::Country country);
inline QPixmap flag(const MScenarioSide &side)
{
    return flag(side.country());
}

} // namespace MFlags
