# SPDX-License-Identifier: GPL-3.0-or-later
# Runs corvel-screenshots as a developer would: its help, a wrong command line, and one full run
# into a fresh folder, which must write every picture it reports and the ones the README and the
# AppStream data show.
#   cmake -DPROGRAM=build/test/tools/screenshots/corvel-screenshots -DOUTPUT=DIR -P CheckScreenshots.cmake
cmake_minimum_required(VERSION 3.25)
set(problems 0)
function(run)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            "${PROGRAM}" ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()
function(expect condition what)
    if(NOT ${condition})
        message("corvel-screenshots: ${what}\nstatus ${status}\nstdout: ${out}\nstderr: ${err}")
        math(EXPR problems "${problems} + 1")
        set(problems ${problems} PARENT_SCOPE)
    endif()
endfunction()

run(--help)
string(REGEX MATCH "^Usage: corvel-screenshots DIR" usage "${out}")
expect(usage "--help shows no usage")
run()
string(REGEX MATCH "DIR is missing" missing "${err}")
expect(missing "without a folder it does not say so")
set(two_folders OFF)
run(a b)
if(status EQUAL 2)
    set(two_folders ON)
endif()
expect(two_folders "two folders are not refused with status 2")

file(REMOVE_RECURSE "${OUTPUT}")
run("${OUTPUT}")
file(GLOB pictures RELATIVE "${OUTPUT}" "${OUTPUT}/*.png")
list(LENGTH pictures count)
set(reported OFF)
if(status EQUAL 0 AND out MATCHES "^Wrote ${count} pictures to ")
    set(reported ON)
endif()
expect(reported "the run does not report the ${count} pictures it wrote")
foreach(picture settings-general-light-en.png settings-scrolling-dark-en.png
        settings-permissions-dark-es.png quick-controls-active-light-en.png
        quick-controls-menu-dark-es.png component-SettingsCard-light-es.png
        component-SettingsToggleRow-dark-en.png settings-minimum-size-no-tray-dark-es.png
        permissions-guide-light-en.png tray-icon-dark-panel.png)
    set(present OFF)
    if(picture IN_LIST pictures)
        set(present ON)
    endif()
    expect(present "${picture} is missing")
endforeach()
if(problems GREATER 0)
    message(FATAL_ERROR "corvel-screenshots: ${problems} problems")
endif()
message("corvel-screenshots: ${count} pictures")
