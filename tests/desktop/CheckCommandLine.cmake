# Runs PROGRAM with each command line and checks where its answer goes and how it exits.
#   cmake -DPROGRAM=build/src/desktop/corvel -DVERSION=0.1.0 -P CheckCommandLine.cmake
cmake_minimum_required(VERSION 3.25)
set(problems 0)
# arguments | expected status | regex the output must match | regex the errors must match
set(cases
    "--help|0|^Usage: corvel \\[OPTION\\]\\.\\.\\..*--version|^$"
    "--version|0|^corvel ${VERSION}( \\(build [^)]+\\))?\n$|^$"
    "--bogus|2|^$|^corvel: unrecognized option '--bogus'\nTry 'corvel --help'"
    "--record|2|^$|^corvel: option '--record' requires an argument\n")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 arguments)
    list(GET fields 1 expected)
    list(GET fields 2 out_regex)
    list(GET fields 3 err_regex)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ASAN_OPTIONS=detect_leaks=0 "${PROGRAM}" ${arguments}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status STREQUAL expected OR NOT out MATCHES "${out_regex}"
            OR NOT err MATCHES "${err_regex}")
        message("corvel ${arguments}: exit ${status} (expected ${expected})\nstdout: ${out}\nstderr: ${err}")
        math(EXPR problems "${problems} + 1")
    endif()
endforeach()
if(problems GREATER 0)
    message(FATAL_ERROR "command line: ${problems} problems")
endif()
message("command line: every answer in its place")
