# Builds the Debian package as Debian builds it, dpkg-buildpackage -us -uc -b,
# in a copy of the source under OUT (the build writes into its source folder
# and its parent, so the checkout is never built in), without its test suite
# (nocheck): the suite is what runs this. It runs at the lowest priority,
# beside the other tests. The packages, the
# .changes and the build's log end up in OUT.
#   cmake -DSOURCE_DIR=<checkout> -DBUILD_DIR=<build folder> -DOUT=<folder> [-DTOUCH=ON]
#         [-DCOMPARE_WITH=<folder of an earlier build>] -P build_debian_package.cmake
# TOUCH gives every file of the copy a new time. COMPARE_WITH then checks
# that each .deb is byte for byte the one built there.

file(REMOVE_RECURSE ${OUT})
set(tree ${OUT}/orvela)
file(MAKE_DIRECTORY ${tree})

# What the checkout holds: its files known to git and the new ones it does
# not ignore; without git, everything but the build folders.
execute_process(COMMAND git -c core.quotePath=false ls-files --cached --others --exclude-standard
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE listed ERROR_QUIET)
if(rc EQUAL 0)
    string(REPLACE "\n" ";" files "${listed}")
else()
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
    list(FILTER files EXCLUDE REGEX "^(build[^/]*|obj-[^/]*|\\.git)/")
endif()
# Nothing of the build folder, wherever it is.
file(RELATIVE_PATH build_in_source ${SOURCE_DIR} ${BUILD_DIR})
foreach(file IN LISTS files)
    string(FIND "${file}" "${build_in_source}/" in_build)
    if(in_build EQUAL 0)
        continue()
    endif()
    if(file STREQUAL "" OR NOT EXISTS ${SOURCE_DIR}/${file} OR IS_DIRECTORY ${SOURCE_DIR}/${file})
        continue()
    endif()
    get_filename_component(folder ${tree}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${SOURCE_DIR}/${file} ${tree}/${file})
    if(TOUCH)
        file(TOUCH_NOCREATE ${tree}/${file})
    endif()
endforeach()
if(NOT EXISTS ${tree}/debian/rules)
    message(FATAL_ERROR "no debian/rules copied from ${SOURCE_DIR}")
endif()

cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
    set(cores 4)
endif()
execute_process(
    COMMAND nice -n 19 ${CMAKE_COMMAND} -E env "DEB_BUILD_OPTIONS=nocheck parallel=${cores}"
            DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc -b
    WORKING_DIRECTORY ${tree}
    RESULT_VARIABLE rc OUTPUT_FILE ${OUT}/build.log ERROR_FILE ${OUT}/build.log)
if(NOT rc EQUAL 0)
    file(READ ${OUT}/build.log log)
    message(FATAL_ERROR "dpkg-buildpackage failed (${rc}):\n${log}")
endif()
file(GLOB debs RELATIVE ${OUT} ${OUT}/*.deb)
list(SORT debs)
message(STATUS "built in ${tree}: ${debs}")

if(COMPARE_WITH)
    file(GLOB earlier RELATIVE ${COMPARE_WITH} ${COMPARE_WITH}/*.deb)
    list(SORT earlier)
    if(NOT debs STREQUAL earlier)
        message(FATAL_ERROR "built ${debs}, earlier ${earlier}")
    endif()
    find_program(DIFFOSCOPE diffoscope)
    set(differ "")
    foreach(deb IN LISTS debs)
        execute_process(COMMAND cmp ${COMPARE_WITH}/${deb} ${OUT}/${deb}
            RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(rc EQUAL 0)
            message(STATUS "${deb}: the same bytes as in ${COMPARE_WITH}")
            continue()
        endif()
        list(APPEND differ ${deb})
        message(STATUS "${deb}: ${said}")
        if(DIFFOSCOPE)
            execute_process(COMMAND ${DIFFOSCOPE} ${COMPARE_WITH}/${deb} ${OUT}/${deb})
        else()
            # Which files differ, by their listing and their checksums.
            foreach(side earlier:${COMPARE_WITH} now:${OUT})
                string(REPLACE ":" ";" side "${side}")
                list(GET side 0 name)
                list(GET side 1 folder)
                execute_process(COMMAND dpkg-deb -c ${folder}/${deb} OUTPUT_FILE ${OUT}/${deb}.${name}.txt)
                execute_process(COMMAND dpkg-deb -I ${folder}/${deb} md5sums OUTPUT_VARIABLE sums)
                file(APPEND ${OUT}/${deb}.${name}.txt "${sums}")
            endforeach()
            execute_process(COMMAND diff -u ${OUT}/${deb}.earlier.txt ${OUT}/${deb}.now.txt)
        endif()
    endforeach()
    if(differ)
        message(FATAL_ERROR "not reproducible from ${tree}: ${differ}")
    endif()
endif()
