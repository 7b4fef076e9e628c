# What the Windows build needs beyond the common settings: the brain is mivo.dll,
# with no lib prefix, and the exe and the DLL carry their own C++ runtime, so that
# they import nothing but the system's KERNEL32 and msvcrt (and the exe mivo.dll).
if(NOT WIN32)
    return()
endif()

set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")
if(MINGW)
    add_link_options(-static)
endif()

# The zip for manager users, made by every build. The classic manager speaks this protocol only to a
# program whose name starts with pbrain-; the brain sits beside it.
set(VEXIL_ZIP ${CMAKE_BINARY_DIR}/vexil-${PROJECT_VERSION}-win64.zip)
set(VEXIL_ZIP_STAGE ${CMAKE_BINARY_DIR}/zip-stage)
add_custom_command(
    OUTPUT ${VEXIL_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${VEXIL_ZIP_STAGE} ${VEXIL_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXIL_ZIP_STAGE}/vexil
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vexil> ${VEXIL_ZIP_STAGE}/vexil/pbrain-vexil.exe
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mivo> ${VEXIL_ZIP_STAGE}/vexil/mivo.dll
    COMMAND ${CMAKE_STRIP} --strip-unneeded ${VEXIL_ZIP_STAGE}/vexil/pbrain-vexil.exe
            ${VEXIL_ZIP_STAGE}/vexil/mivo.dll
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/README.txt
            ${VEXIL_ZIP_STAGE}/vexil/README.txt
    COMMAND ${CMAKE_COMMAND} -E chdir ${VEXIL_ZIP_STAGE} ${CMAKE_COMMAND} -E tar cf ${VEXIL_ZIP}
            --format=zip vexil/pbrain-vexil.exe vexil/mivo.dll vexil/README.txt
    DEPENDS vexil mivo ${PROJECT_SOURCE_DIR}/packaging/README.txt
    VERBATIM)
add_custom_target(package_zip ALL DEPENDS ${VEXIL_ZIP})
