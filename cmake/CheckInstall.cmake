# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build at BUILD_DIR into a fresh PREFIX and checks that everything a desktop needs
# is in its standard place (BINDIR, DATADIR and LIBEXECDIR relative to the prefix), the access
# broker's service naming the program where it was configured to be.
#   cmake -DBUILD_DIR=build -DPREFIX=/tmp/x -DBINDIR=bin -DDATADIR=share -DLIBEXECDIR=libexec \
#       -DFULL_LIBEXECDIR=/usr/local/libexec -P CheckInstall.cmake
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
        ${BINDIR}/corvel-install-access-helper
        ${LIBEXECDIR}/corvel/corvel-access
        lib/systemd/system/corvel-access.socket
        lib/systemd/system/corvel-access.service
        ${DATADIR}/polkit-1/actions/org.corvel.access.policy
        ${DATADIR}/corvel/l10n/en.json
        ${DATADIR}/corvel/l10n/es.json
        ${DATADIR}/corvel/70-corvel.rules
        ${DATADIR}/corvel/linux-permissions.md
        ${DATADIR}/applications/corvel.desktop
        ${DATADIR}/applications/corvel-quick-controls.desktop
        ${DATADIR}/icons/hicolor/scalable/apps/corvel.svg
        ${DATADIR}/icons/hicolor/symbolic/apps/corvel-symbolic.svg
        ${DATADIR}/icons/hicolor/symbolic/apps/corvel-paused-symbolic.svg
        ${DATADIR}/metainfo/org.corvel.Corvel.metainfo.xml
        ${DATADIR}/man/man1/corvel.1.gz
        ${DATADIR}/man/man1/corvel-replay.1.gz
        ${DATADIR}/man/man1/corvel-install-udev-rule.1.gz
        ${DATADIR}/doc/corvel/copyright
        ${DATADIR}/doc/corvel/changelog.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
        message("missing: ${file}")
        math(EXPR missing "${missing} + 1")
    endif()
endforeach()
foreach(icon scalable/apps/corvel.svg symbolic/apps/corvel-symbolic.svg
        symbolic/apps/corvel-paused-symbolic.svg)
    file(READ "${PREFIX}/${DATADIR}/icons/hicolor/${icon}" svg LIMIT 200)
    if(NOT svg MATCHES "^<svg ")
        message("the icon ${icon} is not an SVG picture")
        math(EXPR missing "${missing} + 1")
    endif()
endforeach()
if(EXISTS "${PREFIX}/lib/systemd/system/corvel-access.service")
    file(STRINGS "${PREFIX}/lib/systemd/system/corvel-access.service" exec REGEX "^ExecStart=")
    if(NOT exec STREQUAL "ExecStart=${FULL_LIBEXECDIR}/corvel/corvel-access")
        message("the broker's service starts \"${exec}\"")
        math(EXPR missing "${missing} + 1")
    endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
if(missing GREATER 0)
    message(FATAL_ERROR "install: ${missing} problems")
endif()
message("install: every file in place")
