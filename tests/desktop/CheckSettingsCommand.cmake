# SPDX-License-Identifier: GPL-3.0-or-later
# corvel --export and --import with no Corvel running, on a home folder of the test's own and
# without a session bus: the settings file itself is read and written, a bad file is refused
# on stderr with status 1 and changes nothing, and the settings before an import are kept.
#   cmake -DPROGRAM=build/src/desktop/corvel -DWORK=DIR -P CheckSettingsCommand.cmake
cmake_minimum_required(VERSION 3.25)
set(problems 0)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/runtime")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
function(corvel)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=DBUS_SESSION_BUS_ADDRESS --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME
            HOME=${WORK}/home XDG_RUNTIME_DIR=${WORK}/runtime ASAN_OPTIONS=detect_leaks=0
            "${PROGRAM}" ${ARGN}
        WORKING_DIRECTORY "${WORK}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()
function(expect condition what)
    if(NOT ${condition})
        message("corvel: ${what}\nstatus ${status}\nstdout: ${out}\nstderr: ${err}")
        math(EXPR problems "${problems} + 1")
        set(problems ${problems} PARENT_SCOPE)
    endif()
endfunction()
set(settings "${WORK}/home/.config/corvel/settings.json")

corvel(--export mine.json)
set(ok OFF)
if(status EQUAL 0 AND out MATCHES "Exported the settings to ${WORK}/mine.json" AND EXISTS "${WORK}/mine.json")
    set(ok ON)
endif()
expect(ok "--export did not write mine.json")
file(READ "${WORK}/mine.json" exported)
set(versioned OFF)
if(exported MATCHES "^{\n  \"corvelSettingsVersion\": 1,\n  \"isEnabled\": true,")
    set(versioned ON)
endif()
expect(versioned "the export does not start with its version and the settings")

file(WRITE "${WORK}/other.json" "{\"name\": \"another program\", \"version\": \"2.1\"}\n")
file(READ "${settings}" before)
corvel(--import=other.json)
set(refused OFF)
if(status EQUAL 1 AND err MATCHES "^corvel: Could not import ${WORK}/other.json: It is not a Corvel settings file.\n$")
    set(refused ON)
endif()
expect(refused "another program's file was not refused as it should be")
file(READ "${settings}" after)
set(unchanged OFF)
if(before STREQUAL after AND NOT EXISTS "${settings}.before-import")
    set(unchanged ON)
endif()
expect(unchanged "a refused import changed the settings")

string(REPLACE "\"isEnabled\": true" "\"isEnabled\": false" paused "${exported}")
file(WRITE "${WORK}/paused.json" "${paused}")
corvel(--import paused.json)
file(READ "${settings}" after)
set(imported OFF)
if(status EQUAL 0 AND after MATCHES "\"isEnabled\": false" AND EXISTS "${settings}.before-import")
    set(imported ON)
endif()
expect(imported "--import did not put the file in force and keep the settings before")

corvel(--import missing.json)
set(missing OFF)
if(status EQUAL 1 AND err MATCHES "^corvel: Could not import ${WORK}/missing.json: could not open")
    set(missing ON)
endif()
expect(missing "a missing file was not said to be missing")

if(problems GREATER 0)
    message(FATAL_ERROR "settings command: ${problems} problems")
endif()
message("settings command: exported, refused, imported")
