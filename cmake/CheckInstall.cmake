# Installs the build at BUILD_DIR into a fresh PREFIX and checks that everything a desktop needs
# is in its standard place (BINDIR and DATADIR relative to the prefix).
#   cmake -DBUILD_DIR=build -DPREFIX=/tmp/x -DBINDIR=bin -DDATADIR=share -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(missing 0)
foreach(file
        ${BINDIR}/corvel
        ${BINDIR}/corvel-replay
        ${BINDIR}/corvel-install-udev-rule
        ${DATADIR}/corvel/l10n/en.json
        ${DATADIR}/corvel/l10n/es.json
        ${DATADIR}/corvel/70-corvel.rules
        ${DATADIR}/corvel/linux-permissions.md
        ${DATADIR}/applications/corvel.desktop
        ${DATADIR}/icons/hicolor/scalable/apps/corvel.svg)
    if(NOT EXISTS "${PREFIX}/${file}")
        message("missing: ${file}")
        math(EXPR missing "${missing} + 1")
    endif()
endforeach()
file(READ "${PREFIX}/${DATADIR}/icons/hicolor/scalable/apps/corvel.svg" icon LIMIT 200)
if(NOT icon MATCHES "^<svg ")
    message("the icon is not an SVG picture")
    math(EXPR missing "${missing} + 1")
endif()
file(REMOVE_RECURSE "${PREFIX}")
if(missing GREATER 0)
    message(FATAL_ERROR "install: ${missing} problems")
endif()
message("install: every file in place")
