# Builds the .deb from the build folder with CPack, as the README says, and
# runs Debian's lintian on it with every tag shown; fails on any error or
# warning. Info, pedantic and experimental tags are printed, not failed.
#   cmake -DBUILD_DIR=<build> -P check_lintian.cmake

find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message(FATAL_ERROR "lintian is needed (Debian package lintian)")
endif()

set(out ${BUILD_DIR}/tests/deb-lintian)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B ${out}
    WORKING_DIRECTORY ${BUILD_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc}):\n${log}")
endif()
file(GLOB debs ${out}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${out}, found: ${debs}\n${log}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info
        --display-experimental --pedantic --tag-display-limit 0 ${debs}
    RESULT_VARIABLE rc OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
message(STATUS "lintian ${debs}:\n${tags}${errors}")
if(NOT rc EQUAL 0 OR tags MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian reports errors or warnings (exit ${rc})")
endif()
