# Installing and packaging. One application id names the desktop entry, the
# metainfo and the icons, and the program gives it to the window system.
# The program and the banner module are installed with their targets in
# src/; this adds what the desktop needs around them. The Debian package is
# made by debian/rules (dpkg-buildpackage) from these install rules.
# ORVELA_APP_ID and ORVELA_DISPLAY_VERSION come from the top-level file.
set(ORVELA_HOMEPAGE "http://${ORVELA_WEB_HOST}/")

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

# Debian's documents: the copyright in the machine-readable format and the
# changelog of this native package, both from debian/, and the manual page
# in English and Turkish, filled in with the release and the build-time
# constants; compressed as Debian compresses them (gzip -9n: no name, no
# time). The package build leaves the copyright and the changelog to dh.
option(ORVELA_INSTALL_DEBIAN_DOCS "Install debian/copyright and debian/changelog" ON)
set(orvela_docs ${PROJECT_BINARY_DIR}/packaging/doc)
set(orvela_debian ${PROJECT_SOURCE_DIR}/debian)
if(ORVELA_INSTALL_DEBIAN_DOCS)
    install(FILES ${orvela_debian}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
if(NOT WIN32)
    find_program(ORVELA_GZIP gzip REQUIRED)
    set(orvela_compressed "")
    # file as installed, its source, its install folder
    set(orvela_plain_docs man/orvela.1 man/tr/orvela.1)
    set(man/orvela.1_source ${orvela_packaging}/man/orvela.1.in)
    set(man/orvela.1_destination ${CMAKE_INSTALL_MANDIR}/man1)
    set(man/tr/orvela.1_source ${orvela_packaging}/man/orvela.tr.1.in)
    set(man/tr/orvela.1_destination ${CMAKE_INSTALL_MANDIR}/tr/man1)
    if(ORVELA_INSTALL_DEBIAN_DOCS)
        list(APPEND orvela_plain_docs changelog)
        set(changelog_source ${orvela_debian}/changelog)
        set(changelog_destination ${CMAKE_INSTALL_DOCDIR})
    endif()
    foreach(name IN LISTS orvela_plain_docs)
        if(${name}_source MATCHES "\\.in$")
            configure_file(${${name}_source} ${orvela_docs}/plain/${name} @ONLY)
        else()
            configure_file(${${name}_source} ${orvela_docs}/plain/${name} COPYONLY)
        endif()
        get_filename_component(folder ${orvela_docs}/${name} DIRECTORY)
        add_custom_command(OUTPUT ${orvela_docs}/${name}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${CMAKE_COMMAND} -E copy ${orvela_docs}/plain/${name} ${orvela_docs}/${name}
            COMMAND ${ORVELA_GZIP} -9nf ${orvela_docs}/${name}
            DEPENDS ${orvela_docs}/plain/${name}
            VERBATIM)
        list(APPEND orvela_compressed ${orvela_docs}/${name}.gz)
        install(FILES ${orvela_docs}/${name}.gz DESTINATION ${${name}_destination})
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

# The tests of what is installed and of the package; not in a sanitized build.
if(ORVELA_BUILD_TESTS AND NOT ORVELA_SANITIZE)
    add_test(NAME desktop_entry_valid COMMAND desktop-file-validate ${ORVELA_DESKTOP_FILE})
    add_test(NAME metainfo_valid COMMAND ${CMAKE_COMMAND} -DMETAINFO=${ORVELA_METAINFO_FILE}
        -P ${PROJECT_SOURCE_DIR}/tests/check_metainfo.cmake)
    # The package as Debian builds it, once per run: dpkg-buildpackage on a
    # copy of the source under the build folder. The tests after it check
    # what it made, and that a second build, from another path and with
    # other file times, makes the same bytes.
    set(orvela_deb_dir ${PROJECT_BINARY_DIR}/tests/debian)
    add_test(NAME debian_package_build
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DBUILD_DIR=${PROJECT_BINARY_DIR} -DOUT=${orvela_deb_dir}/first
            -P ${PROJECT_SOURCE_DIR}/tests/build_debian_package.cmake)
    # The two builds run at the lowest priority (nice 19) beside the tests
    # on windows, which mostly wait for their windows and pages and are not
    # starved by them.
    set_tests_properties(debian_package_build PROPERTIES
        FIXTURES_SETUP orvela_debian_package TIMEOUT 2400)
    add_test(NAME debian_package
        COMMAND ${CMAKE_COMMAND} -DDEB_DIR=${orvela_deb_dir}/first -DAPP_ID=${ORVELA_APP_ID}
            -DVERSION=${PROJECT_VERSION} -DRELEASE_DATE=${ORVELA_RELEASE_DATE}
            -P ${PROJECT_SOURCE_DIR}/tests/check_debian_package.cmake)
    # Debian's own checker on the package: no error, no warning.
    add_test(NAME debian_package_lintian
        COMMAND ${CMAKE_COMMAND} -DDEB_DIR=${orvela_deb_dir}/first
            -P ${PROJECT_SOURCE_DIR}/tests/check_lintian.cmake)
    add_test(NAME debian_package_reproducible
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DBUILD_DIR=${PROJECT_BINARY_DIR} -DOUT=${orvela_deb_dir}/second/at/another/path -DTOUCH=ON
            -DCOMPARE_WITH=${orvela_deb_dir}/first
            -P ${PROJECT_SOURCE_DIR}/tests/build_debian_package.cmake)
    set_tests_properties(debian_package debian_package_lintian PROPERTIES
        FIXTURES_REQUIRED orvela_debian_package TIMEOUT 600)
    set_tests_properties(debian_package_reproducible PROPERTIES
        FIXTURES_REQUIRED orvela_debian_package TIMEOUT 2400)
endif()
