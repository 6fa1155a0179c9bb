# cmake -DOBJDUMP=tool -DLIBRARIES=a;b -P outside_reach.cmake
# Translated code carries every Z80 operation written out in the function, flags included: it reads no table and calls
# no shared operation. Beside the constants of the code, what a block's machine code may name outside itself is the
# hook sites and the current machine, whose patch switches a site tests and whose handlers it calls through pointers;
# a block also names the memory map it reaches memory through, and a routine the engine's services and the state of its
# run too. The memory map's callbacks are reached through pointers and name nothing. Fails with each other name and the
# function that names it.
set(block_reach "^(recomp::block_hook_sites|tss::current_machine$|tss::memory_map$)")
set(routine_reach "^(tss::generated::[a-z]+::routine_hook_sites|tss::current_machine$|tss::memory_map$|tss::EngineContext::|tss::engine::(line_clock|give_up_flag)$)")

set(found "")
foreach(library IN LISTS LIBRARIES)
    execute_process(
        COMMAND ${OBJDUMP} -dr -C ${library}
        COMMAND grep -E "^[0-9a-f]+ <|R_X86_64_"
        OUTPUT_VARIABLE records RESULT_VARIABLE failed)
    if(failed OR records STREQUAL "")
        message(FATAL_ERROR "${library}: ${OBJDUMP} found no code in it")
    endif()
    # Brackets and semicolons would change how CMake splits the records into a list.
    string(REPLACE ";" "," records "${records}")
    string(REPLACE "[" "(" records "${records}")
    string(REPLACE "]" ")" records "${records}")
    string(REPLACE "\n" ";" records "${records}")
    set(function "")
    set(functions 0)
    foreach(record IN LISTS records)
        if(record MATCHES "^[0-9a-f]+ <(.*)>:$")
            set(function "${CMAKE_MATCH_1}")
            set(reach "")
            if(function MATCHES "^tss::generated::[a-z]+::block_[0-9A-F]+\\(")
                set(reach "${block_reach}")
                math(EXPR functions "${functions} + 1")
            elseif(function MATCHES "^tss::generated::[a-z]+::routine_[0-9A-F]+\\(")
                set(reach "${routine_reach}")
                math(EXPR functions "${functions} + 1")
            endif()
        elseif(reach AND record MATCHES "R_X86_64_[A-Z0-9_]+[ \t]+(.+)$")
            string(REGEX REPLACE "[-+]0x[0-9a-f]+$" "" name "${CMAKE_MATCH_1}")
            # Names that begin with a dot are the code's own constants and sections.
            if(NOT name MATCHES "^\\." AND NOT name MATCHES "${reach}")
                string(REGEX REPLACE "\\(.*" "" where "${function}")
                list(APPEND found "${where}: ${name}")
            endif()
        endif()
    endforeach()
    if(functions EQUAL 0)
        message(FATAL_ERROR "${library}: no translated function in it")
    endif()
endforeach()

list(REMOVE_DUPLICATES found)
if(found)
    list(LENGTH found count)
    list(SUBLIST found 0 40 shown)
    list(JOIN shown "\n  " lines)
    message(FATAL_ERROR "translated code reaches outside itself (${count} times):\n  ${lines}")
endif()
