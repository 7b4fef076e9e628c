# Installs into a scratch prefix and checks that the program runs from there with
# the brain beside it.
set(prefix ${WORK}/install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
foreach(file vexil libmivo.so)
    if(NOT EXISTS ${prefix}/bin/${file})
        message(FATAL_ERROR "${file} is not in ${prefix}/bin")
    endif()
endforeach()
file(WRITE ${WORK}/install-check.in "ABOUT\n")
execute_process(COMMAND ${prefix}/bin/vexil INPUT_FILE ${WORK}/install-check.in
                OUTPUT_VARIABLE out RESULT_VARIABLE rc WORKING_DIRECTORY /)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^Vexil ")
    message(FATAL_ERROR "installed vexil answered '${out}' with exit code ${rc}")
endif()
file(REMOVE_RECURSE ${prefix})
