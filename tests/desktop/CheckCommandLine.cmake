# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM with each command line and checks where its answer goes and how it exits.
#   cmake -DPROGRAM=build/src/desktop/corvel -DVERSION=0.1.0 -P CheckCommandLine.cmake
cmake_minimum_required(VERSION 3.25)
set(problems 0)
# arguments | expected status (a regex) | regex the output must match | regex the errors must
# match. The setup check's answer depends on the machine: 0 or 1, with its report either way.
set(cases
    "--check|^[01]$|^Access broker: .*\n.* in the way\\.\n$|^$"
    "--check --json|^[01]$|^\\{\n  \"passed\": [a-z]+,\n  \"checks\": .\n|^$"
    "--json|^2$|^$|^corvel: option '--json' goes with '--check'\n"
    "--help|^0$|^Usage: corvel \\[OPTION\\]\\.\\.\\..*--version|^$"
    "--version|^0$|^corvel ${VERSION}( \\(build [^)]+\\))?\n$|^$"
    "--bogus|^2$|^$|^corvel: unrecognized option '--bogus'\nTry 'corvel --help'"
    "--record|^2$|^$|^corvel: option '--record' requires an argument\n"
    "--enable --toggle|^2$|^$|^corvel: options '--enable' and '--toggle' cannot be used together\n")
# Asked of a running Corvel where none runs: on a session bus of its own, so that no Corvel of
# the machine answers.
find_program(DBUS_RUN_SESSION dbus-run-session)
if(NOT DBUS_RUN_SESSION)
    message(FATAL_ERROR "dbus-run-session is missing (package dbus-daemon)")
endif()
foreach(control --status --toggle --enable --disable)
    list(APPEND cases "BUS:${control}|^1$|^$|corvel: Corvel is not running in this session\\.\n$")
endforeach()
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 arguments)
    set(launcher "")
    if(arguments MATCHES "^BUS:")
        string(SUBSTRING "${arguments}" 4 -1 arguments)
        set(launcher ${DBUS_RUN_SESSION} --)
    endif()
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    list(GET fields 1 expected)
    list(GET fields 2 out_regex)
    list(GET fields 3 err_regex)
    # In English, whatever language the user chose for Corvel.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            LANGUAGE=en LC_ALL=C.UTF-8 XDG_CONFIG_HOME=/nonexistent/corvel-test
            ASAN_OPTIONS=detect_leaks=0 ${launcher} "${PROGRAM}" ${arguments}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status MATCHES "${expected}" OR NOT out MATCHES "${out_regex}"
            OR NOT err MATCHES "${err_regex}")
        message("corvel ${arguments}: exit ${status} (expected ${expected})\nstdout: ${out}\nstderr: ${err}")
        math(EXPR problems "${problems} + 1")
    endif()
endforeach()
if(problems GREATER 0)
    message(FATAL_ERROR "command line: ${problems} problems")
endif()
message("command line: every answer in its place")
