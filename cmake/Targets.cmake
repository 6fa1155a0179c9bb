# The kinds of target that the folders declare.

# vaskorlo_library(NAME SOURCES file... [LINKS library...]) makes `vaskorlo_NAME`. Includes start at src/, or at the
# same place in the build folder for generated headers.
function(vaskorlo_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    add_library(vaskorlo_${name} STATIC ${arg_SOURCES})
    target_include_directories(vaskorlo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_compile_options(vaskorlo_${name} PRIVATE ${VASKORLO_WARNINGS})
    target_link_libraries(vaskorlo_${name} PUBLIC ${arg_LINKS})
endfunction()

# vaskorlo_program(NAME SOURCES file... [LINKS library...])
function(vaskorlo_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
    add_executable(${name} ${arg_SOURCES})
    target_compile_options(${name} PRIVATE ${VASKORLO_WARNINGS})
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
endfunction()

# vaskorlo_test(NAME SOURCES file... [LINKS library...] [THREADS] [DISPLAY] [LONG]) makes one GoogleTest program, which
# is one ctest test, labelled with its folder's name.
#   THREADS  it also runs under ThreadSanitizer
#   DISPLAY  it runs on an X server of its own, or on the display of the Wine session that `run-wine --session`
#            gives the whole run; under Wine, one such test at a time
#   LONG     it runs in the optimised Linux build only
function(vaskorlo_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "THREADS;DISPLAY;LONG" "" "SOURCES;LINKS")
    if((arg_LONG AND (VASKORLO_SANITIZE OR WIN32)) OR (VASKORLO_SANITIZE STREQUAL "thread" AND NOT arg_THREADS))
        return()
    endif()
    vaskorlo_program(${name} SOURCES ${arg_SOURCES} LINKS ${arg_LINKS} test_support gtest)
    if(NOT arg_LONG)
        target_compile_options(${name} PRIVATE -O1) # test bodies are slow to optimise and gain nothing by it
    endif()
    add_dependencies(${name} cartridge)
    if(NOT TARGET tests)
        add_custom_target(tests)
    endif()
    add_dependencies(tests ${name})

    set(command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    if(arg_DISPLAY)
        list(PREPEND command ${PROJECT_SOURCE_DIR}/tools/run-headless)
    endif()
    add_test(NAME ${name} COMMAND ${command})

    get_filename_component(labels ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(WIN32)
        list(APPEND labels windows)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 900)
    if(arg_DISPLAY AND WIN32)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_display)
    endif()
endfunction()

# vaskorlo_handover(NAME TEST test WRITE filter [READ filter] [FROM_LINUX filter])
# Runs a test program's cases as processes of their own, which hand files over in HANDOVER: WRITE fills it, READ then
# reads it in a new process, and on Windows FROM_LINUX reads what the Linux build's WRITE left, which `check` runs
# first (it is skipped where there is none). A case that skips where it should run fails.
function(vaskorlo_handover name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST;WRITE;READ;FROM_LINUX" "")
    if(NOT TEST ${arg_TEST})
        return()
    endif()
    get_test_property(${arg_TEST} LABELS labels)
    set(command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${arg_TEST}>)
    set(skipped "\\[  SKIPPED \\]")
    set(folder "HANDOVER=${CMAKE_BINARY_DIR}/handover/${name}")
    add_test(NAME ${name}_write COMMAND ${command} --gtest_filter=${arg_WRITE})
    set_tests_properties(${name}_write PROPERTIES LABELS "${labels}" FAIL_REGULAR_EXPRESSION "${skipped}"
        ENVIRONMENT "${folder}" FIXTURES_SETUP ${name})
    if(arg_READ)
        add_test(NAME ${name}_read COMMAND ${command} --gtest_filter=${arg_READ})
        set_tests_properties(${name}_read PROPERTIES LABELS "${labels}" FAIL_REGULAR_EXPRESSION "${skipped}"
            ENVIRONMENT "${folder}" FIXTURES_REQUIRED ${name})
    endif()
    if(WIN32 AND arg_FROM_LINUX)
        add_test(NAME ${name}_from_linux COMMAND ${command} --gtest_filter=${arg_FROM_LINUX})
        set_tests_properties(${name}_from_linux PROPERTIES LABELS "${labels}" SKIP_REGULAR_EXPRESSION "${skipped}"
            ENVIRONMENT "HANDOVER_FROM=${PROJECT_SOURCE_DIR}/build/linux/handover/${name}")
    endif()
endfunction()
