// The scenario header file, read and written back.

#include "fuzzsupport.h"

#include "mernav/storage/mdomutils.h"
#include "mernav/storage/mexception.h"
#include "mernav/storage/mscenarioheader.h"

// Drives the header's reader and then its writer on the same object; the text is thrown away and
// no value is checked, so findings here are crashes, stalls and sanitizer reports.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString file = fuzz::inputFile(data, size);
    try {
        const MScenarioHeader header(file);
        MDomUtils::toString(header.toDocument(), 2);
    } catch (const MException &) {
    }
    return 0;
}
