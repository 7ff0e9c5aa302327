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
    "--record|^2$|^$|^corvel: option '--record' requires an argument\n")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 arguments)
    separate_arguments(arguments UNIX_COMMAND "${arguments}")
    list(GET fields 1 expected)
    list(GET fields 2 out_regex)
    list(GET fields 3 err_regex)
    # In English, whatever language the user chose for Corvel.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            LANGUAGE=en LC_ALL=C.UTF-8 XDG_CONFIG_HOME=/nonexistent/corvel-test
            ASAN_OPTIONS=detect_leaks=0 "${PROGRAM}" ${arguments}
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
