# What a desktop and a package expect beside the programs: the menu entry, the
# icon theme's sizes, AppStream metadata, manual pages, bash completion and the
# Debian documents. Included from res/CMakeLists.txt.

# The release this build is; its date goes with the version in project().
set(QARN_RELEASE_DATE 2026-12-16)
set(QARN_APP_ID com.selvoqarn.qarncalc)
set(QARN_HOMEPAGE "https://www.selvoqarn.com/")
set(QARN_DOCS_URL "${QARN_HOMEPAGE}qarncalc/docs/")
set(QARN_MAINTAINER "Selvo Qarn <info@selvoqarn.com>")
set(QARN_DEB_RELEASE 1)
set(QARN_DEB_VERSION "${PROJECT_VERSION}-${QARN_DEB_RELEASE}")
set(QARN_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/qarncalc)

# Generated files carry the release's date, not the build's, so that two
# builds of one release are the same byte for byte.
execute_process(COMMAND date -u -d "${QARN_RELEASE_DATE} 12:00" +%s
                OUTPUT_VARIABLE QARN_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND date -u -R -d "${QARN_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE QARN_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)

# Icons: every drawn size and the drawing itself, all named qarncalc.
foreach(size IN LISTS QARN_ICON_SIZES)
    install(FILES icons/qarncalc-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME qarncalc.png)
endforeach()
install(FILES qarncalc.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The licence document, where the menu entry starts the program.
install(FILES ${PROJECT_SOURCE_DIR}/License.rtf DESTINATION ${QARN_DATADIR} OPTIONAL)

# The menu entry is filled in at install time, with the prefix installed to.
install(CODE "
    set(QARN_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_SOURCE_DIR}/${QARN_APP_ID}.desktop\")
    set(QARN_DESKTOP_OUT \"${CMAKE_CURRENT_BINARY_DIR}/desktop\")
    set(QARN_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(QARN_DATADIR \"${QARN_DATADIR}\")
    set(QARN_APPDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
    include(\"${CMAKE_CURRENT_SOURCE_DIR}/desktopentry.cmake\")
")

# The metadata lists what each page gives as the README's page table says it,
# so that the list is written once.
file(STRINGS ${PROJECT_SOURCE_DIR}/README.md readme_lines)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
set(page_items "")
set(in_table FALSE)
foreach(line IN LISTS readme_lines)
    if(line STREQUAL "| Page | What it gives |")
        set(in_table TRUE)
    elseif(in_table AND line MATCHES "^\\| ([^|]+) \\| ([^|]+) \\|$")
        set(item "${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
        string(REPLACE "&" "&amp;" item "${item}")
        string(REPLACE "<" "&lt;" item "${item}")
        string(REPLACE ">" "&gt;" item "${item}")
        list(APPEND page_items "      <li>${item}</li>")
    elseif(in_table AND NOT line MATCHES "^\\|---")
        break()
    endif()
endforeach()
if(NOT page_items)
    message(FATAL_ERROR "README.md has no page table (| Page | What it gives |)")
endif()
list(JOIN page_items "\n" QARN_PAGE_LIST)
configure_file(${QARN_APP_ID}.metainfo.xml.in ${QARN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QARN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The window's manual page with its menu commands' keys read from the form:
# the source of both the handbook (ui/CMakeLists.txt) and the manual page.
set(QARN_MANUAL_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/handbook/qarncalc.1.scd)
set(QARN_MANUAL_SOURCE ${QARN_MANUAL_SOURCE} PARENT_SCOPE)
add_custom_command(
    OUTPUT ${QARN_MANUAL_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DFORM=${PROJECT_SOURCE_DIR}/ui/form.ui
            -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/man/qarncalc.1.scd -DOUTPUT=${QARN_MANUAL_SOURCE}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/man/withmenukeys.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/qarncalc.1.scd ${PROJECT_SOURCE_DIR}/ui/form.ui
            ${CMAKE_CURRENT_SOURCE_DIR}/man/withmenukeys.cmake
    COMMENT "Manual source with the menu keys"
    VERBATIM)
add_custom_target(qarncalc_manual_source DEPENDS ${QARN_MANUAL_SOURCE})

# Manual pages, from their scdoc sources and the programs' own --help (run
# under the cross-compiling emulator where there is one), compressed as
# Debian wants them.
find_program(QARN_SCDOC scdoc)
set(man_pages "")
if(QARN_SCDOC)
    set(qarncalc_source ${QARN_MANUAL_SOURCE})
    set(qarncalc-cli_source ${CMAKE_CURRENT_SOURCE_DIR}/man/qarncalc-cli.1.scd)
    foreach(page qarncalc qarncalc-cli)
        set(source ${${page}_source})
        set(filled ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.scd)
        set(troff ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1)
        add_custom_command(
            OUTPUT ${troff} ${troff}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
            COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:${page}>"
                    -DSOURCE=${source} -DOUTPUT=${filled}
                    -P ${CMAKE_CURRENT_SOURCE_DIR}/man/withhelp.cmake
            COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QARN_RELEASE_EPOCH}
                    sh -c "\"$1\" < \"$2\" > \"$3\"" scdoc ${QARN_SCDOC} ${filled} ${troff}
            COMMAND gzip -9nf -k ${troff}
            DEPENDS ${source} ${CMAKE_CURRENT_SOURCE_DIR}/man/withhelp.cmake ${page}
            COMMENT "Manual page ${page}(1)"
            VERBATIM)
        list(APPEND man_pages ${troff}.gz)
    endforeach()
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(WARNING "scdoc not found: the manual pages are neither built nor installed")
endif()

# The Debian documents: the copyright file and the package's changelog.
configure_file(debian/changelog.in debian/changelog.Debian @ONLY)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian)
add_custom_command(
    OUTPUT ${changelog}.gz
    COMMAND gzip -9nf -k ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
add_custom_target(qarncalc_docs ALL DEPENDS ${man_pages} ${changelog}.gz)
install(FILES debian/copyright ${changelog}.gz DESTINATION ${QARN_DOCDIR})

# Bash completion, where bash-completion looks for it under this prefix.
set(completions_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
    pkg_get_variable(bash_completions bash-completion completionsdir)
    pkg_get_variable(bash_completion_prefix bash-completion prefix)
    if(bash_completions AND bash_completion_prefix
       AND bash_completions MATCHES "^${bash_completion_prefix}/")
        file(RELATIVE_PATH completions_dir ${bash_completion_prefix} ${bash_completions})
    endif()
endif()
# Its page names are the program's own, as --help lists them.
set(completion ${CMAKE_CURRENT_BINARY_DIR}/completion/qarncalc-cli)
add_custom_command(
    OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:qarncalc-cli>"
            -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/completion/qarncalc-cli.in -DOUTPUT=${completion}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/completion/withpages.cmake
    DEPENDS completion/qarncalc-cli.in completion/withpages.cmake qarncalc-cli
    COMMENT "Bash completion for qarncalc-cli"
    VERBATIM)
add_custom_target(qarncalc_completion ALL DEPENDS ${completion})
install(FILES ${completion} DESTINATION ${completions_dir})
