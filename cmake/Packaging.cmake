# Installing and packaging. One application id names the desktop entry, the
# metainfo and the icons, and the program gives it to the window system.
# The program and the banner module are installed with their targets in
# src/; this adds what the desktop needs around them and the .deb.
# ORVELA_APP_ID and ORVELA_DISPLAY_VERSION come from the top-level file.
set(ORVELA_HOMEPAGE "http://${ORVELA_WEB_HOST}/")

# The release date, written only here; the metainfo, the changelog, the
# manual pages and the copyright take it in the form each needs.
set(ORVELA_RELEASE_DATE "2026-12-18")

# The date as the Debian changelog writes it, "Fri, 18 Dec 2026 12:00:00 +0000":
# the weekday from the days since 1970-01-01, a Thursday (days from civil).
function(orvela_changelog_date out date)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${date}")
    if(NOT matched)
        message(FATAL_ERROR "release date ${date} is not YYYY-MM-DD")
    endif()
    set(year ${CMAKE_MATCH_1})
    set(month_text ${CMAKE_MATCH_2})
    set(day_text ${CMAKE_MATCH_3})
    string(REGEX REPLACE "^0" "" month "${month_text}")
    string(REGEX REPLACE "^0" "" day "${day_text}")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    math(EXPR weekday "(${days} + 4) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    string(SUBSTRING "${date}" 0 4 calendar_year)
    set(${out} "${weekday_name}, ${day_text} ${month_name} ${calendar_year} 12:00:00 +0000" PARENT_SCOPE)
endfunction()
orvela_changelog_date(ORVELA_RELEASE_DATE_RFC2822 "${ORVELA_RELEASE_DATE}")
string(SUBSTRING "${ORVELA_RELEASE_DATE}" 0 4 ORVELA_RELEASE_YEAR)

set(orvela_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(ORVELA_DESKTOP_FILE ${orvela_packaging}/${ORVELA_APP_ID}.desktop)
set(ORVELA_METAINFO_FILE ${PROJECT_BINARY_DIR}/packaging/${ORVELA_APP_ID}.metainfo.xml)
configure_file(${orvela_packaging}/${ORVELA_APP_ID}.metainfo.xml.in ${ORVELA_METAINFO_FILE} @ONLY)

if(WIN32)
    # The program file's icon and version record.
    enable_language(RC)
    set(ORVELA_WINDOW_ICON ${ORVELA_ASSETS_DIR}/window_icon.ico)
    configure_file(${orvela_packaging}/orvela.rc.in ${PROJECT_BINARY_DIR}/packaging/orvela.rc @ONLY)
    target_sources(orvela PRIVATE ${PROJECT_BINARY_DIR}/packaging/orvela.rc)
endif()

install(FILES ${ORVELA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVELA_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by assets/src/draw_icons.py from the window icon's fir.
install(DIRECTORY ${orvela_packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian's documents: the copyright in the machine-readable format, the
# changelog of this native package and the manual page in English and
# Turkish, compressed as Debian compresses them (gzip -9n: no name, no time).
set(orvela_debian ${orvela_packaging}/debian)
set(orvela_docs ${PROJECT_BINARY_DIR}/packaging/doc)
configure_file(${orvela_debian}/copyright.in ${orvela_docs}/copyright @ONLY)
install(FILES ${orvela_docs}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(NOT WIN32)
    find_program(ORVELA_GZIP gzip REQUIRED)
    set(orvela_compressed "")
    # source template, name inside the build tree, install folder
    foreach(doc "changelog.in;changelog;${CMAKE_INSTALL_DOCDIR}"
                "orvela.1.in;man/orvela.1;${CMAKE_INSTALL_MANDIR}/man1"
                "orvela.tr.1.in;man/tr/orvela.1;${CMAKE_INSTALL_MANDIR}/tr/man1")
        list(GET doc 0 template)
        list(GET doc 1 name)
        list(GET doc 2 destination)
        configure_file(${orvela_debian}/${template} ${orvela_docs}/plain/${name} @ONLY)
        get_filename_component(folder ${orvela_docs}/${name} DIRECTORY)
        add_custom_command(OUTPUT ${orvela_docs}/${name}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${CMAKE_COMMAND} -E copy ${orvela_docs}/plain/${name} ${orvela_docs}/${name}
            COMMAND ${ORVELA_GZIP} -9nf ${orvela_docs}/${name}
            DEPENDS ${orvela_docs}/plain/${name}
            VERBATIM)
        list(APPEND orvela_compressed ${orvela_docs}/${name}.gz)
        install(FILES ${orvela_docs}/${name}.gz DESTINATION ${destination})
    endforeach()
    add_custom_target(orvela_docs ALL DEPENDS ${orvela_compressed})
endif()

# As dh_strip does: a stripped program or module keeps no .comment or .note
# section (the compiler's and the C library's version strings).
if(NOT WIN32)
    set(orvela_shipped "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:orvela>")
    if(ORVELA_WITH_WEB_ENGINE)
        list(APPEND orvela_shipped "${CMAKE_INSTALL_LIBDIR}/orvela/$<TARGET_FILE_NAME:orvela_webbanner>")
    endif()
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(file IN ITEMS ${orvela_shipped})
                execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                        --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                    RESULT_VARIABLE rc)
                if(NOT rc EQUAL 0)
                    message(FATAL_ERROR \"cannot strip \${file}\")
                endif()
            endforeach()
        endif()")
endif()

# cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvela)
set(CPACK_PACKAGE_VENDOR Zerkavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zerkavo <${ORVELA_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "illustrated identification key for trees (Turkish)")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "ORVELA leads its user through an illustrated identification key for"
    "trees, one window per step: pick the answer under the matching picture"
    "of leaves, needles or twigs and go on until the key names the fir or"
    "spruce. The interface is in Turkish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zerkavo <${ORVELA_CONTACT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORVELA_HOMEPAGE})
# Libraries from dpkg-shlibdeps; besides them, the Turkish texts of Qt's
# standard buttons, read at start. The xcb platform plugin and the gif, jpeg
# and ico readers come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# xdg-utils opens the home page and the mail address; the Wayland platform
# plugin runs the program where no X server is.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package is made from the ordinary build, not from a sanitized one.
if(ORVELA_BUILD_TESTS AND NOT ORVELA_SANITIZE)
    add_test(NAME desktop_entry_valid COMMAND desktop-file-validate ${ORVELA_DESKTOP_FILE})
    add_test(NAME metainfo_valid COMMAND appstreamcli validate --no-net ${ORVELA_METAINFO_FILE})
    add_test(NAME debian_package
        COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DAPP_ID=${ORVELA_APP_ID}
            -DVERSION=${PROJECT_VERSION}
            -P ${PROJECT_SOURCE_DIR}/tests/check_debian_package.cmake)
    set_tests_properties(debian_package PROPERTIES TIMEOUT 600)
    # Debian's own checker on the package: no error, no warning.
    add_test(NAME debian_package_lintian
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -P ${PROJECT_SOURCE_DIR}/tests/check_lintian.cmake)
    set_tests_properties(debian_package_lintian PROPERTIES TIMEOUT 600)
endif()
