#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

mernav_install "${MERNAV_PACKAGES[@]}"
mernav_build
exec build/bin/mernav "$@"
