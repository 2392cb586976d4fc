# `make package`: the Debian package build/trovanka_<version>_<arch>.deb, built by CPack from the install rules.
# Its library dependencies come from the binaries (dpkg-shlibdeps); what the programs load at run time besides
# their libraries is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovanka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Trovanka maintainers <maintainers@users.noreply.c-seed-482075cc.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(TROVANKA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TROVANKA_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's dialogs in the user's language, and the face the window's texts are measured in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vector-race map viewer and route finder")
# Each line of the long description is one line of the control file, so they are kept short.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Trovanka loads a vector-race (racetrack) map from a text file, paints it
and finds the route with the fewest moves from the start to a goal for a car
that changes its speed by at most one step per axis on each move. The route
is drawn over the map and written to a route file. The window's texts are
Czech.

The command trovanka-cesta does the same in a terminal: it writes the route,
writes the picture of the map with its route as PNG, and checks a route
drawn by hand against the move rule.")
include(CPack)
