# Shared set-up of ./mernav.sh and ./test.sh: installs the missing Debian packages
# and configures and builds into build/. Sourced, not run.

# The third line: the linguist tools and Qt's own translations. The last line: the install
# test's checkers of the menu entry and the metainfo, and what CPack needs to make the Debian
# package.
MERNAV_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev python3
                 libbenchmark-dev qt6-svg-dev
                 qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
                 desktop-file-utils appstream dpkg-dev file)

mernav_missing_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]}"
}

# mernav_install PACKAGES...: installs what is missing; returns non-zero when it cannot.
mernav_install() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "This script expects a Debian system (dpkg-query not found)." >&2
        echo "Install by hand: $*" >&2
        return 1
    fi
    local missing
    missing=$(mernav_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
        return 1
    fi
    echo "Installing: $missing"
    # On a new machine the package lists may be empty.
    DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing \
        || return 1
}

# mernav_build [extra cmake args...]: configures (once) and builds into build/.
mernav_build() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
        >"$root/build-configure.log" 2>&1 || {
        cat "$root/build-configure.log" >&2
        echo "Configuring failed (log above)." >&2
        return 1
    }
    # Build output goes to standard error: what the program prints stays clean.
    cmake --build "$root/build" -j "$jobs" >&2
}
