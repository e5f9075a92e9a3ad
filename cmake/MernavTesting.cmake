# One QtTest executable per tests/<path>/tst_<name>.cpp. The test is named after its
# path below tests/, so `ctest -R storage/tst_mdomutils` runs one of them.
#   mernav_add_test(SOURCE file LIBS targets... [DEPENDS targets...])
function(mernav_add_test)
    cmake_parse_arguments(ARG "" "SOURCE" "LIBS;DEPENDS" ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${ARG_SOURCE})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(name ${rel} NAME_WE)
    string(REPLACE "/" "_" target "${dir}_${name}")
    add_executable(${target} ${ARG_SOURCE})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Test mernav_options)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE
        MERNAV_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        MERNAV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        MERNAV_BIN_DIR="${MERNAV_BIN_DIR}")
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${dir}
        OUTPUT_NAME ${name})
    if(ARG_DEPENDS)
        add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    add_test(NAME ${dir}/${name} COMMAND ${target})
    set_tests_properties(${dir}/${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8;LANG=C.UTF-8"
        TIMEOUT 300)
endfunction()
