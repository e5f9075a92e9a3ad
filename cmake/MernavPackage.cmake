# The Debian package, made by CPack from the install rules:
#   cmake --build build && (cd build && cpack)   ->  build/mernav_<version>_<arch>.deb
# The program folder goes to /usr/lib/mernav, the commands to /usr/bin; the libraries it
# needs are found by dpkg-shlibdeps (Debian packages dpkg-dev and file).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mernav)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Mernav developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build, command and replay naval battles of 1895-1905")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Mernav models naval engagements of the steam-and-armour era. A scenario is"
    "built on a sea chart, both fleets are commanded while simulated time runs,"
    "and a recorded battle is replayed like a film. Ships move in closed form"
    "from the order they execute, so the clock can jump and a record replays"
    "exactly. Historical scenarios: Tsushima 1905, the Yellow Sea 1904, Chemulpo"
    "1904 and Ulsan 1904.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(MERNAV_PACKAGE_MAINTAINER "Mernav developers <mernav@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MERNAV_PACKAGE_MAINTAINER})
include(CPack)
