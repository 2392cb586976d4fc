# What a desktop needs besides the programs: the menu entry, the icons it names, the software centre's entry
# and the manual pages. The programs' own install rules stand beside their targets (src/cli, src/window.cmake).

# Where the project is published. The project has no home page of its own yet, so none is named: set
# TROVANKA_HOMEPAGE (ending in "/") where it lives, and the package and the software centre's entry name
# it, with the screenshot under it.
set(TROVANKA_HOMEPAGE "" CACHE STRING "The project's home page, ending in /; none when empty")
set(TROVANKA_APP_ID "org.example.trovanka" CACHE STRING "The AppStream id, the home page's reversed name")

set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(TROVANKA_METAINFO_HOMEPAGE "")
set(TROVANKA_METAINFO_SCREENSHOTS "")
if(TROVANKA_HOMEPAGE)
  set(TROVANKA_METAINFO_HOMEPAGE "\n  <url type=\"homepage\">${TROVANKA_HOMEPAGE}</url>")
  set(TROVANKA_METAINFO_SCREENSHOTS [=[

  <screenshots>
    <screenshot type="default">
      <caption>Mapa s nalezenou cestou</caption>
      <caption xml:lang="en">A map with its route found</caption>
      <image type="source" width="476" height="283">@TROVANKA_HOMEPAGE@docs/trovanka.png</image>
    </screenshot>
  </screenshots>]=])
  string(CONFIGURE "${TROVANKA_METAINFO_SCREENSHOTS}" TROVANKA_METAINFO_SCREENSHOTS @ONLY)
endif()
set(TROVANKA_METAINFO ${packaging_out}/${TROVANKA_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/trovanka.metainfo.xml.in ${TROVANKA_METAINFO} @ONLY)

# The licence (LICENSE, MIT) as Debian's machine-readable copyright file: the notice's text indented by
# one blank, an empty line as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines ENCODING UTF-8)
set(TROVANKA_LICENSE_TEXT "")
set(license_started OFF)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(TROVANKA_COPYRIGHT "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission ")
    set(license_started ON)
  endif()
  if(license_started)
    if(line STREQUAL "")
      string(APPEND TROVANKA_LICENSE_TEXT " .\n")
    else()
      string(APPEND TROVANKA_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(STRIP "${TROVANKA_LICENSE_TEXT}" TROVANKA_LICENSE_TEXT)
set(TROVANKA_LICENSE_TEXT " ${TROVANKA_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${packaging_out}/copyright @ONLY)
install(FILES ${packaging_out}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages, with the version filled in and compressed as Debian keeps them.
find_program(GZIP gzip REQUIRED)
set(man_pages)
foreach(page trovanka trovanka-cesta)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/man/${page}.6.in ${packaging_out}/${page}.6 @ONLY)
  add_custom_command(OUTPUT ${packaging_out}/${page}.6.gz
    COMMAND ${GZIP} -9 -n -c ${packaging_out}/${page}.6 > ${packaging_out}/${page}.6.gz
    DEPENDS ${packaging_out}/${page}.6 VERBATIM)
  list(APPEND man_pages ${packaging_out}/${page}.6.gz)
endforeach()
add_custom_target(trovanka_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(TROVANKA_GUI)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/trovanka.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TROVANKA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The window's own 32 x 32 icon, the same pixels in exact blocks at 64 to 256, and one scalable drawing.
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${PROJECT_SOURCE_DIR}/data/trovanka.png DESTINATION ${icons}/32x32/apps)
  foreach(size 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/trovanka-${size}.png DESTINATION ${icons}/${size}x${size}/apps
            RENAME trovanka.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/trovanka.svg DESTINATION ${icons}/scalable/apps)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
