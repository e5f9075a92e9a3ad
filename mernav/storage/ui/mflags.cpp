/*
 * Loads a country's flag picture by its enum number: value 3 reads flag3.png.
 */
#include "mernav/storage/ui/mflags.h"

#include "mernav/storage/mimages.h"

namespace MFlags {

QPixmap flag(MScenarioSide::Country country)
{
    return QPixmap::fromImage(MImages::image(QStringLiteral("flag%1.png").arg(int(country))));
}

} // namespace MFlags
