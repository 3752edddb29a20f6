# The folders of src/, top to bottom; a file may include the headers of its
# own folder and of the folders below its own, never those above it or
# beside it (navigation and startup, key and links):
#   main.cpp -> navigation, startup -> window -> banner -> key, links
# banner/engine/ is the run-time module: no file outside it includes it, by
# any spelling ("src/banner/engine/", "../", "./", <>),
# in src/ or in the folders given as OTHER_DIRS (tests/, testing/, bench/).
#   cmake -DSOURCE_DIR=<src> [-DOTHER_DIRS=<dir;...>] -DFIXTURE_DIR=<scratch> -P check_layering.cmake
# Before src/ it checks a small tree of its own making under FIXTURE_DIR:
# each planted include there must be reported, so the check cannot go
# quiet.
set(levels "navigation=1" "startup=1" "window=2" "banner=3" "key=4" "links=4")
set(module "banner/engine")

# The folder of a path relative to src/ and its level: "" and 0 for a file
# of src/ itself (main.cpp, the generated orvela_config.h), "?" for a folder
# not in the order.
function(folder_of path out_folder out_level)
    set(folder "")
    set(level 0)
    if(path MATCHES "/")
        set(folder "?")
        foreach(entry IN LISTS levels)
            string(REPLACE "=" ";" pair "${entry}")
            list(GET pair 0 name)
            list(GET pair 1 rank)
            if(path MATCHES "^${name}/")
                set(folder "${name}")
                set(level ${rank})
            endif()
        endforeach()
    endif()
    set(${out_folder} "${folder}" PARENT_SCOPE)
    set(${out_level} ${level} PARENT_SCOPE)
endfunction()

# The header an include line names, as a path relative to root when it
# lies there: next to the including file first, as the compiler looks.
function(header_of root source line out)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
    get_filename_component(dir "${source}" DIRECTORY)
    if(dir AND EXISTS "${root}/${dir}/${header}")
        get_filename_component(resolved "${root}/${dir}/${header}" ABSOLUTE)
        file(RELATIVE_PATH header "${root}" "${resolved}")
    elseif(header MATCHES "\\.\\.")
        get_filename_component(resolved "${root}/${header}" ABSOLUTE)
        file(RELATIVE_PATH header "${root}" "${resolved}")
    endif()
    set(${out} "${header}" PARENT_SCOPE)
endfunction()

# The include lines of a file, quoted and angled.
function(includes_of file out)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Whether the header an include line names, quoted or angled, lies in the
# engine module by any spelling: resolved next to the including file, under
# src/ or under the folder above it (the project's, an include directory of
# testing/), with "./" and ".." taken out; or naming banner/engine/ anywhere.
function(reaches_module src file line out)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(root "${src}" DIRECTORY)
    set(module_dir "${src}/${module}")
    cmake_path(SET spelled NORMALIZE "${header}")
    set(reached OFF)
    if(spelled MATCHES "(^|/)${module}/")
        set(reached ON)
    endif()
    foreach(base IN ITEMS "${dir}" "${src}" "${root}")
        cmake_path(IS_PREFIX module_dir "${base}/${header}" NORMALIZE inside)
        if(inside)
            set(reached ON)
        endif()
    endforeach()
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

# Every fault of the tree src (and the files of others that include the
# module), one entry each: "<file> includes <header>: <why>".
function(layering_faults src others out)
    set(faults "")
    file(GLOB_RECURSE sources RELATIVE "${src}" "${src}/*.h" "${src}/*.cpp")
    foreach(source IN LISTS sources)
        folder_of("${source}" from from_level)
        if(from STREQUAL "?")
            list(APPEND faults "${source}: a folder not in the order")
            continue()
        endif()
        set(in_module OFF)
        if(source MATCHES "^${module}/")
            set(in_module ON)
        endif()
        includes_of("${src}/${source}" lines)
        foreach(line IN LISTS lines)
            header_of("${src}" "${source}" "${line}" header)
            if(NOT in_module)
                reaches_module("${src}" "${src}/${source}" "${line}" reached)
                if(reached)
                    list(APPEND faults "${source} includes ${header}: the engine module, from outside it")
                    continue()
                endif()
            endif()
            if(NOT header MATCHES "/" AND NOT EXISTS "${src}/${header}")
                continue() # a system or Qt header, or the generated constants
            endif()
            folder_of("${header}" to to_level)
            if(to STREQUAL "?")
                # <xcb/xcb.h> and the like are not src/'s; a quoted one is.
                if(NOT line MATCHES "<" OR EXISTS "${src}/${header}")
                    list(APPEND faults "${source} includes ${header}: a folder not in the order")
                endif()
            elseif(to STREQUAL from OR to STREQUAL "")
                continue() # its own folder, or the generated constants
            elseif(to_level EQUAL from_level)
                list(APPEND faults "${source} includes ${header}: sideways, ${from} and ${to} are beside each other")
            elseif(to_level LESS from_level)
                list(APPEND faults "${source} includes ${header}: upwards, ${to} is above ${from}")
            endif()
        endforeach()
    endforeach()
    foreach(dir IN LISTS others)
        file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.cpp")
        foreach(file IN LISTS files)
            includes_of("${file}" lines)
            foreach(line IN LISTS lines)
                reaches_module("${src}" "${file}" "${line}" reached)
                if(reached)
                    file(RELATIVE_PATH name "${dir}/.." "${file}")
                    list(APPEND faults "${name}: ${line}: the engine module, from outside it")
                endif()
            endforeach()
        endforeach()
    endforeach()
    set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# The check on a tree of its own: allowed includes in every direction the
# order permits, then one planted include at a time, each of which must be
# reported, and nothing else.
function(check_the_check scratch)
    file(REMOVE_RECURSE "${scratch}")
    set(tree
        "main.cpp=navigation/keynavigator.h startup/programsetup.h window/pictures.h banner/webbannerview.h"
        "navigation/keynavigator.h=window/stepwindow.h key/messages.h"
        "navigation/keynavigator.cpp=navigation/keynavigator.h key/transitions.h"
        "startup/programsetup.cpp=startup/programsetup.h orvela_config.h"
        "startup/programsetup.h="
        "window/stepwindow.h=banner/bannerview.h key/stepcontent.h"
        "window/stepwindow.cpp=stepwindow.h links/linkler.h banner/bannerpanel.h"
        "window/pictures.h=key/pictureassets.h"
        "banner/bannerview.h="
        "banner/bannerpanel.h=bannerview.h"
        "banner/webbannerview.h=banner/bannerview.h banner/webbannermodule.h links/linkler.h"
        "banner/webbannermodule.h="
        "banner/engine/bannerpage.h=banner/webbannermodule.h key/stepcontent.h"
        "banner/engine/webbannersession.h=bannerpage.h ../webbannermodule.h"
        "key/stepcontent.h=key/pictureassets.h"
        "key/pictureassets.h="
        "key/messages.h="
        "key/transitions.h=stepcontent.h"
        "links/linkler.h=orvela_config.h"
        "tests/test_banner.cpp=banner/webbannerview.h support/keytesting.h"
        "tests/support/keytesting.h=../../src/banner/bannerview.h testing/keydriving.h"
        "testing/keydriving.h=src/window/stepwindow.h ../src/banner/engine/../bannerview.h"
        "bench/banner/child.cpp=testing/keydriving.h banner/webbannermodule.h")
    set(others "${scratch}/tests;${scratch}/testing;${scratch}/bench")
    foreach(entry IN LISTS tree)
        string(REGEX REPLACE "=.*" "" file "${entry}")
        string(REGEX REPLACE "^[^=]*=" "" headers "${entry}")
        separate_arguments(headers)
        set(text "// fixture of check_layering.cmake\n#include <QWidget>\n")
        foreach(header IN LISTS headers)
            string(APPEND text "#include \"${header}\"\n")
        endforeach()
        if(file MATCHES "^(tests|testing|bench)/")
            file(WRITE "${scratch}/${file}" "${text}")
        else()
            file(WRITE "${scratch}/src/${file}" "${text}")
        endif()
    endforeach()
    layering_faults("${scratch}/src" "${others}" faults)
    if(faults)
        list(JOIN faults "\n  " text)
        message(FATAL_ERROR "the check itself is wrong: it rejects allowed includes:\n  ${text}")
    endif()

    # file | the include planted in it | what the report must say
    set(plants
        "window/stepwindow.cpp|\"banner/engine/bannerpage.h\"|the engine module, from outside it"
        "navigation/keynavigator.cpp|\"banner/engine/webbannersession.h\"|the engine module, from outside it"
        "banner/webbannerview.h|\"banner/engine/webbannersession.h\"|the engine module, from outside it"
        "banner/bannerpanel.h|\"engine/bannerpage.h\"|the engine module, from outside it"
        "main.cpp|<banner/engine/bannerpage.h>|the engine module, from outside it"
        "key/stepcontent.h|\"links/linkler.h\"|sideways"
        "links/linkler.h|\"../key/stepcontent.h\"|sideways"
        "navigation/keynavigator.cpp|\"startup/programsetup.h\"|sideways"
        "startup/programsetup.cpp|\"navigation/keynavigator.h\"|sideways"
        "window/stepwindow.cpp|\"navigation/keynavigator.h\"|upwards"
        "banner/bannerview.h|\"window/stepwindow.h\"|upwards"
        "banner/engine/bannerpage.h|\"window/pictures.h\"|upwards"
        "key/messages.h|\"banner/bannerview.h\"|upwards"
        "window/pictures.h|\"logging/log.h\"|a folder not in the order"
        "window/stepwindow.cpp|\"../banner/engine/bannerpage.h\"|the engine module, from outside it"
        "window/stepwindow.cpp|\"../banner/./engine/bannerpage.h\"|the engine module, from outside it"
        "banner/bannerpanel.h|\"./engine/bannerpage.h\"|the engine module, from outside it"
        "main.cpp|\"src/banner/engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"banner/engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"src/banner/engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"../src/banner/engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|<banner/engine/bannerpage.h>|the engine module, from outside it"
        "tests/test_banner.cpp|<src/banner/engine/bannerpage.h>|the engine module, from outside it"
        "tests/test_banner.cpp|\"./../src/banner/engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"../src/banner/./engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"../src/window/../banner/engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"banner/./engine/bannerpage.h\"|the engine module, from outside it"
        "tests/test_banner.cpp|\"src/banner/engine/../engine/bannerpage.h\"|the engine module, from outside it"
        "tests/support/keytesting.h|\"../../src/banner/engine/bannerpage.h\"|the engine module, from outside it"
        "testing/keydriving.h|\"src/banner/engine/webbannersession.h\"|the engine module, from outside it"
        "testing/keydriving.h|<../src/banner/engine/bannerpage.h>|the engine module, from outside it"
        "bench/banner/child.cpp|\"../../src/banner/engine/bannerpage.h\"|the engine module, from outside it"
        "bench/banner/child.cpp|<banner/engine/bannerpage.h>|the engine module, from outside it")
    foreach(plant IN LISTS plants)
        string(REPLACE "|" ";" parts "${plant}")
        list(GET parts 0 file)
        list(GET parts 1 include)
        list(GET parts 2 why)
        if(file MATCHES "^(tests|testing|bench)/")
            set(path "${scratch}/${file}")
        else()
            set(path "${scratch}/src/${file}")
        endif()
        file(READ "${path}" before)
        file(APPEND "${path}" "#include ${include}\n")
        layering_faults("${scratch}/src" "${others}" faults)
        file(WRITE "${path}" "${before}")
        list(LENGTH faults count)
        if(NOT count EQUAL 1 OR NOT faults MATCHES "${why}")
            list(JOIN faults "\n  " text)
            message(FATAL_ERROR "the check itself is wrong: #include ${include} in ${file} "
                "should be reported once as \"${why}\"; it reported:\n  ${text}")
        endif()
    endforeach()
    list(LENGTH plants count)
    message(STATUS "the check reports each of ${count} planted includes")
endfunction()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(FIXTURE_DIR)
    check_the_check("${FIXTURE_DIR}")
endif()
layering_faults("${SOURCE_DIR}" "${OTHER_DIRS}" faults)
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes against the folders' order:\n  ${text}")
endif()
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(LENGTH sources count)
message(STATUS "${count} files of src/ include only downwards, and none outside the engine module includes it")
