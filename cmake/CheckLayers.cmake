# Checks the include graph of the layers under SOURCE_DIR (the src folder):
#   platform (the interfaces in platform/ itself) <- models <- core <- app (app/ itself)
#     <- ui <- desktop
# Each layer includes only itself and the layers below it, never a back end (platform/<dir>/)
# nor an entry point below app/<dir>/. The interfaces, models and core may include, besides
# each other, only the standard library (headers without extension), nlohmann-json and ICU:
# no OS header and no interface toolkit. The interface (ui/) may include any library header
# (Qt above all) but no back end, except its world on the simulated platform: ui/sim/ may
# include platform/sim/ and platform/posix/ (the shipped translation tables are files), and
# only ui/sim/ itself and the pictures made on it (ui/screenshots/) include ui/sim/. The desktop
# program (desktop/) wires everything together and may include anything. The access broker
# (access/), a privileged program of its own, may include only itself and the platform layer
# with its back ends (the Linux access protocol above all), never the program above it.
#   cmake -DSOURCE_DIR=src -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(allowed_platform "platform")
set(allowed_models "platform;models")
set(allowed_core "platform;models;core")
set(allowed_app "platform;models;core;app")
set(allowed_ui "platform;models;core;app;ui")
set(allowed_access "platform;access")

set(violations 0)
# Every folder is a layer, so every include is checked against a rule (desktop/'s allows all).
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/${folder}"
       AND NOT folder MATCHES "^(platform|models|core|app|ui|desktop|access)$")
        message("${folder}/: a folder that is no layer")
        math(EXPR violations "${violations} + 1")
    endif()
endforeach()
foreach(layer platform models core app ui access)
    if(layer STREQUAL "platform" OR layer STREQUAL "app")
        # Only the folder itself: its subfolders are back ends and entry points.
        file(GLOB files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    else()
        file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    endif()
    foreach(file IN LISTS files)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
                set(target "${CMAKE_MATCH_1}")
                string(REGEX MATCH "^[^/]+" top "${target}")
                string(REGEX MATCH "^[^/]+/[^/]+/" nested "${target}")
                if(NOT top IN_LIST allowed_${layer})
                    message("${name}: includes \"${target}\" from a layer above ${layer}")
                    math(EXPR violations "${violations} + 1")
                elseif(name MATCHES "^ui/sim/" AND nested MATCHES "^platform/(sim|posix)/$")
                    # The interface's simulated world.
                elseif(layer STREQUAL "access")
                    # The broker stands on the platform's back ends, not beside the program.
                elseif((top STREQUAL "platform" OR top STREQUAL "app") AND nested)
                    message("${name}: includes \"${target}\", a back end or entry point")
                    math(EXPR violations "${violations} + 1")
                elseif(nested STREQUAL "ui/sim/" AND NOT name MATCHES "^ui/(sim|screenshots)/")
                    message("${name}: includes \"${target}\", the simulated world")
                    math(EXPR violations "${violations} + 1")
                endif()
            elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>"
                   AND NOT layer STREQUAL "app" AND NOT layer STREQUAL "ui"
                   AND NOT layer STREQUAL "access")
                set(target "${CMAKE_MATCH_1}")
                if(NOT target MATCHES "^[a-z_]+$" AND NOT target MATCHES "^(nlohmann|unicode)/")
                    message("${name}: includes <${target}>, neither standard nor an allowed library")
                    math(EXPR violations "${violations} + 1")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "layering: ${violations} violations")
endif()
message("layering: 0 violations")
