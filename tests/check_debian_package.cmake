# Checks what the package build made: the program, the desktop entry, the
# metainfo, the icons, Debian's documents and the manual pages in orvela;
# every file owned by root and dated by the release (SOURCE_DATE_EPOCH from
# debian/changelog); Depends from dpkg-shlibdeps with the Qt libraries; the
# program and the module hardened and stripped, their debugging symbols in
# orvela-dbgsym; and no maintainer script (nothing to run, nothing left
# behind on removal).
#   cmake -DDEB_DIR=<folder of the package build> -DAPP_ID=<id> -DVERSION=<x.y.z.w>
#         -DRELEASE_DATE=<yyyy-mm-dd> -P check_debian_package.cmake

file(GLOB debs ${DEB_DIR}/orvela_*.deb)
file(GLOB dbgsyms ${DEB_DIR}/orvela-dbgsym_*.deb)
list(LENGTH debs count)
list(LENGTH dbgsyms dbgcount)
if(NOT count EQUAL 1 OR NOT dbgcount EQUAL 1)
    message(FATAL_ERROR "expected orvela and orvela-dbgsym in ${DEB_DIR}: ${debs} ${dbgsyms}")
endif()

function(package_contents deb out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC dpkg-deb -c ${deb}
        RESULT_VARIABLE rc OUTPUT_VARIABLE contents)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -c ${deb} failed")
    endif()
    message(STATUS "${deb}:\n${contents}")
    # Every member: owned by root, dated by the release.
    string(REGEX REPLACE "\n$" "" lines "${contents}")
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[-dl][rwx-]+ root/root +[0-9]+ ${RELEASE_DATE} [0-9:]+ \\./")
            message(FATAL_ERROR "not root's or not of ${RELEASE_DATE}: ${line}")
        endif()
    endforeach()
    set(${out} "${contents}" PARENT_SCOPE)
endfunction()

function(control_field deb field out)
    execute_process(COMMAND dpkg-deb -f ${deb} ${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    message(STATUS "${field}: ${value}")
    if(value STREQUAL "")
        message(FATAL_ERROR "${deb}: control field ${field} is empty")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

package_contents(${debs} contents)
set(expected
    ./usr/bin/orvela
    ./usr/share/applications/${APP_ID}.desktop
    ./usr/share/metainfo/${APP_ID}.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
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
# The banner module in a private folder, off the linker path.
if(NOT contents MATCHES " \\./usr/lib/[a-z0-9_]+-linux-[a-z0-9_]+/orvela/orvela_webbanner\\.so\n")
    message(FATAL_ERROR "the banner module is not in usr/lib/<multiarch>/orvela/")
endif()
string(REGEX MATCHALL "\n-[^\n]*" files "\n${contents}")
list(LENGTH files file_count)
list(LENGTH expected expected_count)
math(EXPR expected_count "${expected_count} + 1")
if(NOT file_count EQUAL expected_count)
    message(FATAL_ERROR "${file_count} files in the package, expected ${expected_count}")
endif()

foreach(field Package Version Section Priority Maintainer Homepage Description Depends Recommends)
    control_field(${debs} ${field} control_${field})
endforeach()
if(NOT control_Version STREQUAL VERSION)
    message(FATAL_ERROR "package version ${control_Version}, expected ${VERSION}")
endif()
foreach(lib libqt6core6 libqt6gui6 libqt6widgets6 libqt6webenginewidgets6 libc6)
    if(NOT control_Depends MATCHES "(^|, )${lib} \\(>= ")
        message(FATAL_ERROR "Depends lacks ${lib} from dpkg-shlibdeps: ${control_Depends}")
    endif()
endforeach()
if(NOT control_Depends MATCHES "(^|, )qt6-translations-l10n(,|$)")
    message(FATAL_ERROR "Depends lacks qt6-translations-l10n: ${control_Depends}")
endif()
# The font the fixed layout was fitted to.
if(NOT control_Depends MATCHES "(^|, )fonts-dejavu-core(,|$)")
    message(FATAL_ERROR "Depends lacks fonts-dejavu-core: ${control_Depends}")
endif()
if(NOT control_Recommends STREQUAL "xdg-utils, qt6-wayland")
    message(FATAL_ERROR "Recommends is not xdg-utils, qt6-wayland: ${control_Recommends}")
endif()
if(NOT control_Homepage MATCHES "^http://[^/]+/$")
    message(FATAL_ERROR "Homepage is not the makers' home page: ${control_Homepage}")
endif()
# The description says what a user meets: adverts from the web, in Turkish.
foreach(words "advertising" "network" "Turkish")
    if(NOT control_Description MATCHES "${words}")
        message(FATAL_ERROR "the description does not say \"${words}\": ${control_Description}")
    endif()
endforeach()

set(out ${DEB_DIR}/check)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND dpkg-deb -e ${debs} ${out}/control RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -e failed")
endif()
file(GLOB control_files RELATIVE ${out}/control ${out}/control/*)
list(SORT control_files)
if(NOT control_files STREQUAL "control;md5sums")
    message(FATAL_ERROR "the control archive holds more than control and md5sums: ${control_files}")
endif()

# Hardened (position-independent, read-only relocations bound at start,
# stack protector, fortified) and stripped of symbols, .comment and .note.
execute_process(COMMAND dpkg-deb -x ${debs} ${out}/data RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x failed")
endif()
file(GLOB_RECURSE module ${out}/data/usr/lib/*/orvela/orvela_webbanner.so)
set(build_ids "")
foreach(elf ${out}/data/usr/bin/orvela ${module})
    execute_process(COMMAND readelf -W --file-header --program-headers --dynamic
            --sections --notes --dyn-syms ${elf}
        RESULT_VARIABLE rc OUTPUT_VARIABLE elfinfo)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "readelf ${elf} failed")
    endif()
    foreach(needed "Type: +DYN" "GNU_RELRO" "FLAGS_1[^\n]*NOW" "__stack_chk_fail")
        if(NOT elfinfo MATCHES "${needed}")
            message(FATAL_ERROR "${elf} is not hardened: no ${needed}")
        endif()
    endforeach()
    # The program prints with fprintf, fortified; the module calls nothing
    # that fortify replaces.
    if(elf MATCHES "/bin/orvela$" AND NOT elfinfo MATCHES "__fprintf_chk@")
        message(FATAL_ERROR "${elf} is not fortified")
    endif()
    foreach(absent " \\.symtab " " \\.comment " " \\.note " " \\.debug_info ")
        if(elfinfo MATCHES "${absent}")
            message(FATAL_ERROR "${elf} is not stripped: ${absent}")
        endif()
    endforeach()
    if(NOT elfinfo MATCHES "Build ID: ([0-9a-f]+)")
        message(FATAL_ERROR "${elf} has no build id")
    endif()
    list(APPEND build_ids ${CMAKE_MATCH_1})
endforeach()

# The debugging symbols: one file per build id, for the program and the module.
package_contents(${dbgsyms} dbgcontents)
control_field(${dbgsyms} Depends dbg_Depends)
control_field(${dbgsyms} Build-Ids dbg_Build_Ids)
if(NOT dbg_Depends STREQUAL "orvela (= ${VERSION})")
    message(FATAL_ERROR "orvela-dbgsym depends on ${dbg_Depends}")
endif()
foreach(id IN LISTS build_ids)
    string(SUBSTRING ${id} 0 2 head)
    string(SUBSTRING ${id} 2 -1 tail)
    if(NOT dbgcontents MATCHES " \\./usr/lib/debug/\\.build-id/${head}/${tail}\\.debug\n")
        message(FATAL_ERROR "orvela-dbgsym has no symbols for build id ${id}")
    endif()
endforeach()
