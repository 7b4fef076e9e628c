# Installs into a scratch prefix and plays from there as a manager would: the folder
# holds what it should, the installed program answers from another working folder,
# and the wrapper plays a refereed game against itself, learning into the folder.
set(prefix ${WORK}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
file(GLOB installed RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
if(NOT installed STREQUAL "README.txt;libmivo.so;pbrain-vexil;vexil")
    message(FATAL_ERROR "the installed folder holds ${installed}")
endif()
# The program answers a move request with SUGGEST, the wrapper with the move alone
# (execute_process hands the output over without its CRs).
file(WRITE ${WORK}/install-check.in "START 15\nBEGIN\nABOUT\n")
foreach(run "vexil;SUGGEST 7,7" "pbrain-vexil;7,7")
    list(GET run 0 program)
    list(GET run 1 move)
    execute_process(COMMAND ${prefix}/${program} INPUT_FILE ${WORK}/install-check.in
                    OUTPUT_VARIABLE out RESULT_VARIABLE rc WORKING_DIRECTORY /)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "^OK[\r\n]+${move}[\r\n]+Vexil ")
        message(FATAL_ERROR "installed ${program} answered '${out}' with exit code ${rc}")
    endif()
endforeach()

set(elsewhere ${WORK}/install-check-elsewhere)
file(REMOVE_RECURSE ${elsewhere})
file(MAKE_DIRECTORY ${elsewhere})
execute_process(COMMAND ${REFEREE} -n 1 -s 15 -t 100 --tolerance-ms 1000
                        --name-1 first --name-2 second ${prefix}/pbrain-vexil ${prefix}/pbrain-vexil
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc
                WORKING_DIRECTORY ${elsewhere})
if(NOT rc EQUAL 0 OR NOT out MATCHES "lost by fault 0")
    message(FATAL_ERROR "the referee game from the installed folder ended ${rc}:\n${out}${err}")
endif()
# A lost game leaves its lesson, in the program's folder and nowhere else.
if(EXISTS ${elsewhere}/vexil.dna)
    message(FATAL_ERROR "vexil.dna was written to the working folder")
endif()
if(out MATCHES "winner=(first|second)" AND NOT EXISTS ${prefix}/vexil.dna)
    message(FATAL_ERROR "no vexil.dna in the installed folder after a decided game:\n${out}")
endif()
if(EXISTS ${prefix}/vexil.dna)
    file(SIZE ${prefix}/vexil.dna size)
    math(EXPR torn "${size} % 25")
    if(NOT torn EQUAL 0)
        message(FATAL_ERROR "vexil.dna in the installed folder holds ${size} bytes")
    endif()
endif()
message(STATUS "${out}")
file(REMOVE_RECURSE ${prefix} ${elsewhere})
