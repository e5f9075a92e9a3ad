#!/usr/bin/env bash
# The whole test suite a second time, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report aborts the test that made it. Builds into
# build-asan/ (MERNAV_SANITIZE_BUILD overrides it). Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MERNAV_SANITIZE_BUILD:-$root/build-asan}
jobs=$(nproc 2>/dev/null || echo 2)

# RelWithDebInfo: the slow scenario tests run several times faster than in Debug,
# and the reports still name file and line. No benchmarks: they are not tests.
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMERNAV_SANITIZE=address,undefined -DMERNAV_BUILD_BENCHMARKS=OFF \
    >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    echo "Configuring the sanitizer build failed (log above)." >&2
    exit 1
}
cmake --build "$build" -j "$jobs" >&2
# The sanitizer options are part of each test's environment (cmake/MernavTesting.cmake).
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
