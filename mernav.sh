#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

mernav_install "${MERNAV_PACKAGES[@]}"
mernav_build

if [ -x build/bin/mernav ]; then
    exec build/bin/mernav "$@"
fi
# Until the main window lands, the headless runner shows the sample battle.
if [ -x build/bin/mernav-sim ] && [ -f build/bin/data/drill.xml ]; then
    echo "The program window is not built yet; running the sample battle headless:" >&2
    exec build/bin/mernav-sim build/bin/data/drill.xml --mode game --for 90 --every 60 "$@"
fi
echo "The program window is not built yet, and neither is the headless runner." >&2
echo "Built so far: the navkin library and the core; ./test.sh runs their tests." >&2
exit 1
