# Builds the .deb from the build folder with CPack and checks what is in it:
# the program, the desktop entry, the metainfo, the icons, Debian's
# documents, Depends from dpkg-shlibdeps with the Qt libraries, and no
# maintainer script (nothing to run, nothing left behind on removal).
#   cmake -DBUILD_DIR=<build> -DAPP_ID=<id> -DVERSION=<x.y.z.w> -P check_debian_package.cmake

set(out ${BUILD_DIR}/tests/deb)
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
message(STATUS "built ${debs}")

execute_process(COMMAND dpkg-deb -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE contents)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -c failed")
endif()
message(STATUS "contents:\n${contents}")

set(expected
    ./usr/bin/orvela
    ./usr/share/applications/${APP_ID}.desktop
    ./usr/share/metainfo/${APP_ID}.metainfo.xml
    ./usr/share/doc/orvela/copyright
    ./usr/share/doc/orvela/changelog.gz
    ./usr/share/man/man1/orvela.1.gz
    ./usr/share/man/tr/man1/orvela.1.gz)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path IN LISTS expected)
    string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${path}")
    if(NOT contents MATCHES " ${pattern}\n")
        message(FATAL_ERROR "missing from the package: ${path}")
    endif()
endforeach()
if(NOT contents MATCHES "-rwxr-xr-x root/root [^\n]* \\./usr/bin/orvela\n")
    message(FATAL_ERROR "the program is not an executable owned by root")
endif()

foreach(field Package Version Section Maintainer Homepage Description Depends Recommends)
    execute_process(COMMAND dpkg-deb -f ${debs} ${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    message(STATUS "${field}: ${value}")
    set(control_${field} "${value}")
    if(value STREQUAL "")
        message(FATAL_ERROR "control field ${field} is empty")
    endif()
endforeach()
if(NOT control_Version STREQUAL VERSION)
    message(FATAL_ERROR "package version ${control_Version}, expected ${VERSION}")
endif()
foreach(lib libqt6core6 libqt6gui6 libqt6widgets6 libc6)
    if(NOT control_Depends MATCHES "(^|, )${lib} \\(>= ")
        message(FATAL_ERROR "Depends lacks ${lib} from dpkg-shlibdeps: ${control_Depends}")
    endif()
endforeach()
if(NOT control_Depends MATCHES "(^|, )qt6-translations-l10n(,|$)")
    message(FATAL_ERROR "Depends lacks qt6-translations-l10n: ${control_Depends}")
endif()
if(NOT control_Recommends MATCHES "xdg-utils")
    message(FATAL_ERROR "Recommends lacks xdg-utils: ${control_Recommends}")
endif()
if(NOT control_Homepage MATCHES "^http://[^/]+/$")
    message(FATAL_ERROR "Homepage is not the makers' home page: ${control_Homepage}")
endif()

# The banner module in a private folder, off the linker path.
if(NOT contents MATCHES " \\./usr/lib/[a-z0-9_]+-linux-[a-z0-9_]+/orvela/orvela_webbanner\\.so\n")
    message(FATAL_ERROR "the banner module is not in usr/lib/<multiarch>/orvela/")
endif()

execute_process(COMMAND dpkg-deb -e ${debs} ${out}/control RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -e failed")
endif()
file(GLOB control_files RELATIVE ${out}/control ${out}/control/*)
list(SORT control_files)
if(NOT control_files STREQUAL "control;md5sums")
    message(FATAL_ERROR "the control archive holds more than control and md5sums: ${control_files}")
endif()
