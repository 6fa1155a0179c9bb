# How everything is compiled and linked.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# A seed gives the same stage, and a ROM the same art pack, on every platform.
add_compile_options(-ffp-contract=off)

set(VASKORLO_WARNINGS -Wall -Wextra -Wno-missing-field-initializers -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # These are guesses of the optimiser, and g++ 12 makes wrong ones inside its own string and vector.
    list(APPEND VASKORLO_WARNINGS
        -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-maybe-uninitialized)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The sanitizer build uses clang; these two are questions of style that g++ does not ask.
    list(APPEND VASKORLO_WARNINGS -Wno-bitwise-conditional-parentheses -Wno-unused-private-field)
endif()

if(VASKORLO_SANITIZE)
    add_compile_options(-fsanitize=${VASKORLO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS VASKORLO_SANITIZED)
    add_link_options(-fsanitize=${VASKORLO_SANITIZE})
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # Relative paths let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

if(WIN32)
    add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
    add_link_options(-static -s -Wl,--stack,8388608)
else()
    find_program(MOLD mold)
    if(MOLD)
        add_link_options(-fuse-ld=mold)
    endif()
endif()
