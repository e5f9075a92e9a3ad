# cmake --install: the program folder below the prefix (MERNAV_INSTALL_DIR: the program,
# mernav-sim, libnavkin.so, data, common, doc and the translations; no benchmark or test
# program), the commands in bin/, and what a desktop needs to offer the program in its
# menu: the entry and the AppStream metainfo. The icons come with the other pictures
# (images/images.cmake). The package is made from the same rules.
#
# The entry claims no file type: a scenario header is a ".xml" file, and desktops decide
# by that name alone, so a type of its own would never be recognised, and
# application/xml would offer Mernav for every XML file there is. Exec takes %f all the
# same: "Open With" another program and a file dropped on the launcher open it.

# The shipped scenarios and ship classes from the source tree: build/bin/data may hold
# scenarios a developer made while trying the build. The help pages as the build laid
# them out, made ones included; the program never writes there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/common
        DESTINATION ${MERNAV_INSTALL_DIR})
install(DIRECTORY ${MERNAV_BIN_DIR}/doc DESTINATION ${MERNAV_INSTALL_DIR} OPTIONAL)
# Whatever translations the build laid into the program folder (none is fine).
install(DIRECTORY ${MERNAV_BIN_DIR}/ DESTINATION ${MERNAV_INSTALL_DIR}
        FILES_MATCHING PATTERN "*.qm"
        PATTERN "data" EXCLUDE PATTERN "common" EXCLUDE PATTERN "doc" EXCLUDE
        PATTERN "save" EXCLUDE)
# The licence where a Debian system looks for it.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/mernav)
# Tells the program it runs from an installed folder: it saves with the user instead.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/installed DESTINATION ${MERNAV_INSTALL_DIR})

# bin/mernav and bin/mernav-sim are links into the program folder: the program finds its
# folder (and libnavkin.so, through $ORIGIN) from the link's target.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launchers)
foreach(program mernav mernav-sim)
    if(IS_ABSOLUTE ${MERNAV_INSTALL_DIR})
        cmake_path(SET mernav_link_target NORMALIZE ${MERNAV_INSTALL_DIR}/${program})
    else()
        cmake_path(SET mernav_link_target NORMALIZE /prefix/${MERNAV_INSTALL_DIR}/${program})
        file(RELATIVE_PATH mernav_link_target /prefix/bin ${mernav_link_target})
    endif()
    file(CREATE_LINK ${mernav_link_target} ${CMAKE_BINARY_DIR}/launchers/${program} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/launchers/${program} DESTINATION bin)
endforeach()

set(mernav_id org.mernav.Mernav)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${mernav_id}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${mernav_id}.metainfo.xml DESTINATION share/metainfo)
