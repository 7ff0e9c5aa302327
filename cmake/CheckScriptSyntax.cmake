# SPDX-License-Identifier: GPL-3.0-or-later
# Parses the scripts the desktops load (the GNOME Shell extension in both forms, the KWin
# script) with GNOME's JavaScript engine, so a syntax error is caught on a machine whose desktop
# is another version or none. Running them fails further on (no Shell, no KWin to import): only
# a SyntaxError counts.
#   cmake -DGJS=/usr/bin/gjs -DMODULES="a.js;…" -DSCRIPTS="b.js;…" -P CheckScriptSyntax.cmake
function(check_parses file)
    execute_process(COMMAND ${GJS} ${ARGN} ${file} OUTPUT_VARIABLE out ERROR_VARIABLE out
        TIMEOUT 20)
    if(out MATCHES "SyntaxError")
        message(FATAL_ERROR "${file}: ${out}")
    endif()
    message("${file}: parses")
endfunction()

foreach(file IN LISTS MODULES)
    check_parses(${file} -m)
endforeach()
foreach(file IN LISTS SCRIPTS)
    check_parses(${file})
endforeach()
