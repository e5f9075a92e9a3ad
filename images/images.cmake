# The program's pictures. mernav-imagemaker draws every one of them at build time
# (the drawings are its code, in images/imagemaker/); the results are compiled into
# mernavgui as the resource collection "images" under ":/images/<name>". Included
# from mernav/CMakeLists.txt once mernavgui exists.

# The collection, by the exact names the program looks up.
set(mernav_image_names
    splash.jpg mernav.png
    zoomin.png zoomout.png fullview.png
    select.png scale.png connect.png
    group.png ungroup.png order.png
    show_connections.png hide_connections.png manual.png auto.png
    designer_resetproperty.png
    flag0.png flag1.png flag2.png
    folder_closed.png folder_open.png
    execute.png ask.png remove.png)
foreach(stem battleship armoredcruiser cruiser destroyer torpedoboat ship)
    foreach(side 0 1 2)
        list(APPEND mernav_image_names ${stem}${side}.bmp)
    endforeach()
endforeach()

file(GLOB mernav_imagemaker_sources CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/images/imagemaker/*.cpp ${CMAKE_SOURCE_DIR}/images/imagemaker/*.h)
add_executable(mernav-imagemaker ${mernav_imagemaker_sources})
target_link_libraries(mernav-imagemaker PRIVATE mernavsim Qt6::Gui mernav_strict)
# A build tool, not part of the program folder that gets installed.
set_target_properties(mernav-imagemaker PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/imagemaker)

# The splash picture is a rendered chart of a shipped scenario.
file(GLOB mernav_splash_inputs CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/data/chemulpo.xml ${CMAKE_SOURCE_DIR}/data/chemulpo/*.xml
     ${CMAKE_SOURCE_DIR}/common/*.xml)
set(mernav_images_dir ${CMAKE_BINARY_DIR}/images)
list(TRANSFORM mernav_image_names PREPEND ${mernav_images_dir}/ OUTPUT_VARIABLE mernav_image_files)
add_custom_command(OUTPUT ${mernav_image_files}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:mernav-imagemaker> ${mernav_images_dir} ${CMAKE_SOURCE_DIR}
            ${mernav_image_names}
    DEPENDS mernav-imagemaker ${mernav_splash_inputs}
    COMMENT "Drawing the program's pictures"
    VERBATIM)
qt_add_resources(mernavgui images PREFIX "/images" BASE ${mernav_images_dir}
                 FILES ${mernav_image_files})

# The window icon at the desktop's icon sizes, for the install (not in the collection).
set(mernav_icons_dir ${CMAKE_BINARY_DIR}/icons)
set(mernav_icon_names)
set(mernav_icon_files)
foreach(size 16 32 48 64 128 256)
    list(APPEND mernav_icon_names mernav-${size}.png)
    list(APPEND mernav_icon_files ${mernav_icons_dir}/mernav-${size}.png)
    install(FILES ${mernav_icons_dir}/mernav-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME mernav.png)
endforeach()
add_custom_command(OUTPUT ${mernav_icon_files}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:mernav-imagemaker> ${mernav_icons_dir} ${CMAKE_SOURCE_DIR}
            ${mernav_icon_names}
    DEPENDS mernav-imagemaker
    COMMENT "Drawing the desktop icons"
    VERBATIM)
add_custom_target(mernav_icons ALL DEPENDS ${mernav_icon_files})
