#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Exits non-zero when anything fails. Extra arguments go to ctest (e.g. -R storage/).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

mernav_install "${MERNAV_PACKAGES[@]}"
mernav_build
jobs=$(nproc 2>/dev/null || echo 2)
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" "$@"
