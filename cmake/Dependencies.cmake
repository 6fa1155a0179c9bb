# What the project takes from outside. tools/packages.sh and tools/get-sdl install all of it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_package(Threads REQUIRED)

if(WIN32)
    set(ZLIB_USE_STATIC_LIBS ON)
    set(platform windows)
else()
    set(platform linux)
endif()
find_package(ZLIB REQUIRED)

set(user_cache "$ENV{XDG_CACHE_HOME}")
if(NOT user_cache)
    set(user_cache "$ENV{HOME}/.cache")
endif()
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/get-sdl ${platform} COMMAND_ERROR_IS_FATAL ANY)
find_package(SDL3 3.2 REQUIRED CONFIG HINTS "${user_cache}/vaskorlo/sdl3-${platform}")

# Playing needs neither GoogleTest nor Google Benchmark, so their targets exist only where they are installed.
# GoogleTest is built from source to serve MinGW and the sanitizers too.
set(googletest /usr/src/googletest/googletest)
if(EXISTS ${googletest} AND NOT GAME_ROM)
    set(VASKORLO_TESTS ON)
    add_library(gtest STATIC EXCLUDE_FROM_ALL ${googletest}/src/gtest-all.cc ${googletest}/src/gtest_main.cc)
    target_include_directories(gtest SYSTEM PUBLIC ${googletest}/include PRIVATE ${googletest})
    target_link_libraries(gtest PUBLIC Threads::Threads)
    if(NOT WIN32 AND NOT VASKORLO_SANITIZE)
        find_package(benchmark CONFIG QUIET)
    endif()
endif()
