# One QtTest executable per tests/<path>/tst_<name>.cpp. The test is named after its
# path below tests/, so `ctest -R storage/tst_mdomutils` runs one of them.
#   mernav_add_test(SOURCE file LIBS targets... [DEPENDS targets...])

# What a sanitizer build's tests run with: the first report aborts the process, so
# the test fails (an abort is never taken for a skip, an exit status after a skipped
# run would be). Leaks are reported too: Qt leaves none that needs a suppression.
set(MERNAV_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
    "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1")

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
    set(environment "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8;LANG=C.UTF-8")
    if(MERNAV_SANITIZE)
        list(APPEND environment ${MERNAV_SANITIZER_ENVIRONMENT})
    endif()
    # QtTest counts initTestCase and cleanupTestCase as passed, so "0 passed" (the
    # initTestCase skipped) or "2 passed" (every function skipped) means nothing was
    # tested: CTest shows it as skipped. A test that skips some rows or functions and
    # runs the rest passes. "0 failed" keeps a failure from ever reading as a skip.
    set_tests_properties(${dir}/${name} PROPERTIES
        ENVIRONMENT "${environment}"
        SKIP_REGULAR_EXPRESSION "Totals: [02] passed, 0 failed, [1-9][0-9]* skipped"
        TIMEOUT 300)
endfunction()
