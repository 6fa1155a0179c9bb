# cmake -DOBJDUMP=tool -DLIBRARIES=a;b -P outside_reach.cmake
# Translated code carries every Z80 operation written out in the function, flags included: it reads no table and calls
# no shared operation. Beside the constants of the code, what its machine code may name outside itself is the engine's
# services, the hook handlers and their sites; the memory map's callbacks are reached through pointers and name
# nothing. Fails with each other name and the library that names it.
set(allowed "^(recomp::kHookSites|tss::fire_hook\\(|tss::engine::Run::)")

set(found "")
foreach(library IN LISTS LIBRARIES)
    execute_process(COMMAND ${OBJDUMP} -r -C ${library} OUTPUT_VARIABLE records RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${library}: ${OBJDUMP} could not read it")
    endif()
    # Brackets and semicolons would change how CMake splits the records into a list.
    string(REPLACE ";" "," records "${records}")
    string(REPLACE "[" "(" records "${records}")
    string(REPLACE "]" ")" records "${records}")
    string(REPLACE "\n" ";" records "${records}")
    set(in_code FALSE)
    set(relocations 0)
    foreach(record IN LISTS records)
        if(record MATCHES "^RELOCATION RECORDS FOR \\(([^)]*)\\)")
            string(REGEX MATCH "^\\.text" in_code "${CMAKE_MATCH_1}")
        elseif(in_code AND record MATCHES "^[0-9a-f]+ +[A-Za-z0-9_]+ +(.+)$")
            math(EXPR relocations "${relocations} + 1")
            string(REGEX REPLACE "[-+]0x[0-9a-f]+$" "" name "${CMAKE_MATCH_1}")
            # Names that begin with a dot are the code's own constants and sections.
            if(NOT name MATCHES "^\\." AND NOT name MATCHES "${allowed}")
                list(APPEND found "${library}: ${name}")
            endif()
        endif()
    endforeach()
    if(relocations EQUAL 0)
        message(FATAL_ERROR "${library}: no code that names anything, which translated code always does")
    endif()
endforeach()

list(REMOVE_DUPLICATES found)
if(found)
    list(JOIN found "\n  " lines)
    message(FATAL_ERROR "translated code reaches outside itself:\n  ${lines}")
endif()
