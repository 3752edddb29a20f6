# Validates the metainfo with AppStream's own checker, pedantic hints
# included, and fails on any error or warning; info and pedantic hints are
# printed, not failed.
#   cmake -DMETAINFO=<file> -P check_metainfo.cmake

execute_process(COMMAND appstreamcli validate --pedantic --no-net ${METAINFO}
    RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
message(STATUS "${report}")
if(NOT rc EQUAL 0 OR report MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "appstreamcli reports errors or warnings (exit ${rc})")
endif()
