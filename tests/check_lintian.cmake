# Runs Debian's lintian on the .changes of the package build (its .deb
# files and the build's record) with every tag shown, and fails on any
# error or warning. Info, pedantic and experimental tags are printed, not
# failed.
#   cmake -DDEB_DIR=<folder of the package build> -P check_lintian.cmake

find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message(FATAL_ERROR "lintian is needed (Debian package lintian)")
endif()
file(GLOB changes ${DEB_DIR}/*.changes)
list(LENGTH changes count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .changes in ${DEB_DIR}, found: ${changes}")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info
        --display-experimental --pedantic --tag-display-limit 0 ${changes}
    RESULT_VARIABLE rc OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
message(STATUS "lintian ${changes}:\n${tags}${errors}")
if(NOT rc EQUAL 0 OR tags MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian reports errors or warnings (exit ${rc})")
endif()
