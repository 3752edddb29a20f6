# Fails when a file of src/ includes a header of a folder above its own.
# The folders, top to bottom; a folder may include its own headers and those
# of the folders below it, never those above it or beside it:
#   main.cpp -> navigation, startup -> window -> banner/engine -> banner -> key, links
#   cmake -DSOURCE_DIR=<src> -P check_layering.cmake
set(levels "navigation=1" "startup=1" "window=2" "banner/engine=3" "banner=4" "key=5" "links=5")

# The folder of a path relative to src/, and its level (0 for main.cpp).
function(folder_of path out_folder out_level)
    set(folder "")
    set(level 0)
    foreach(entry IN LISTS levels)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 name)
        list(GET pair 1 rank)
        string(LENGTH "${name}" name_length)
        string(LENGTH "${folder}" folder_length)
        # The longest matching folder wins: banner/engine before banner.
        if(path MATCHES "^${name}/" AND name_length GREATER folder_length)
            set(folder "${name}")
            set(level ${rank})
        endif()
    endforeach()
    set(${out_folder} "${folder}" PARENT_SCOPE)
    set(${out_level} ${level} PARENT_SCOPE)
endfunction()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    folder_of("${source}" from from_level)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        folder_of("${header}" to to_level)
        if(to STREQUAL "" OR to STREQUAL from)
            continue() # its own folder, or a header of no folder (the built-in constants)
        endif()
        if(NOT to_level GREATER from_level)
            list(APPEND faults "${source} includes ${header}")
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes against the folders' order:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of src/ include only downwards")
