# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the include graph of the layers under SOURCE_DIR (the src folder):
#   platform (the seam: interfaces and the plain types they pass) <- models <- core
#     <- app (app/ itself) <- ui <- desktop
#   platform <- backends (the seam's implementations, each in backends/<name>/)
# Each layer includes only itself and the layers below it, never a back end (backends/) nor an
# entry point below app/<dir>/. A back end includes only the seam and the back ends; only the
# entry points (app/<dir>/, desktop/) choose one, and one below app/ includes nothing above
# the app. The folders of core/ are ordered
# (core_order): each includes only itself and the folders before it, so none includes one that
# includes it back. The interfaces, models and core may include, besides
# each other, only the standard library (headers without extension), nlohmann-json and ICU:
# no OS header and no interface toolkit. The interface (ui/) may include any library header
# (Qt above all) but no back end, except its world on the simulated platform: ui/sim/ may
# include backends/sim/ and backends/posix/ (the shipped translation tables are files), and
# only ui/sim/ itself and the pictures made on it (ui/screenshots/) include either. The desktop
# program (desktop/) wires everything together and may include anything but the simulated
# world (backends/sim/, app/sim/, ui/sim/, ui/screenshots/): the program users run carries no
# simulation (the pictures are tools/screenshots/, a program of its own). The access broker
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
set(allowed_access "platform;backends;access")
set(allowed_desktop "platform;backends;models;core;app;ui;desktop")
set(allowed_backends "platform;backends")
# An entry point below app/<dir>/ chooses a back end and wires the app onto it.
set(allowed_entry "platform;backends;models;core;app")
# Lowest first: what routing reads sits below the engines that read it, the router above them.
set(core_order appearance localization permissions persistence devices routing scroll gestures
    eventtap)

set(violations 0)
# Every folder is a layer, so every include is checked against a rule (desktop/'s allows all).
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/${folder}"
       AND NOT folder MATCHES "^(platform|backends|models|core|app|ui|desktop|access)$")
        message("${folder}/: a folder that is no layer")
        math(EXPR violations "${violations} + 1")
    endif()
endforeach()
file(GLOB core_folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/core" "${SOURCE_DIR}/core/*")
foreach(folder IN LISTS core_folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/core/${folder}" AND NOT folder IN_LIST core_order)
        message("core/${folder}/: a folder of core/ without its place in core_order")
        math(EXPR violations "${violations} + 1")
    endif()
endforeach()
foreach(layer platform backends models core app entry ui access desktop)
    if(layer STREQUAL "entry")
        # The app's entry points, each in a folder of its own below app/.
        file(GLOB_RECURSE files "${SOURCE_DIR}/app/*/*.h" "${SOURCE_DIR}/app/*/*.cpp")
    elseif(layer STREQUAL "platform" OR layer STREQUAL "app")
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
                if(name MATCHES "^ui/sim/" AND nested MATCHES "^backends/(sim|posix)/$")
                    # The interface's simulated world.
                elseif(NOT top IN_LIST allowed_${layer})
                    message("${name}: includes \"${target}\" from a layer above ${layer}")
                    math(EXPR violations "${violations} + 1")
                elseif(layer STREQUAL "desktop")
                    if(nested MATCHES "^(backends/sim|app/sim|ui/sim|ui/screenshots)/$")
                        message("${name}: includes \"${target}\", the simulated world, into the program")
                        math(EXPR violations "${violations} + 1")
                    endif()
                elseif(layer STREQUAL "access" OR layer STREQUAL "backends"
                       OR layer STREQUAL "entry")
                    # The broker stands on the Linux back end's protocol; back ends on each
                    # other; an entry point on the back end it chooses.
                elseif(top STREQUAL "backends"
                       OR ((top STREQUAL "platform" OR top STREQUAL "app") AND nested))
                    message("${name}: includes \"${target}\", a back end or entry point")
                    math(EXPR violations "${violations} + 1")
                elseif(nested MATCHES "^ui/(sim|screenshots)/$"
                       AND NOT name MATCHES "^ui/(sim|screenshots)/")
                    message("${name}: includes \"${target}\", the simulated world")
                    math(EXPR violations "${violations} + 1")
                elseif(layer STREQUAL "core" AND top STREQUAL "core")
                    string(REGEX MATCH "^core/([^/]+)/" from "${name}")
                    set(from "${CMAKE_MATCH_1}")
                    string(REGEX MATCH "^core/([^/]+)/" to "${target}")
                    set(to "${CMAKE_MATCH_1}")
                    list(FIND core_order "${from}" from_rank)
                    list(FIND core_order "${to}" to_rank)
                    if(to_rank GREATER from_rank)
                        message("${name}: includes \"${target}\", a folder of core/ above ${from}/")
                        math(EXPR violations "${violations} + 1")
                    endif()
                endif()
            elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>"
                   AND NOT layer STREQUAL "app" AND NOT layer STREQUAL "entry"
                   AND NOT layer STREQUAL "ui"
                   AND NOT layer STREQUAL "access" AND NOT layer STREQUAL "backends"
                   AND NOT layer STREQUAL "desktop")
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
