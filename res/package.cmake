# The Debian package, made from this build by `cpack` in the build folder.
# Included from res/CMakeLists.txt after desktopfiles.cmake, whose names it uses.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qarncalc)
set(CPACK_PACKAGE_VENDOR "Selvo Qarn")
set(CPACK_PACKAGE_CONTACT "${QARN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stock market calculator for traders")
set(CPACK_PACKAGE_DESCRIPTION
    "Selvo Qarn Stock Market Calculator holds eight pages of trading formulas in
one window: the reward/risk ratio, potential profit and loss of a planned
trade; the position size under four rules; price targets in up and down
trends, long or short; and the maximum trailing stop of an open position.
Every formula is evaluated in extended precision. The command qarncalc-cli
runs the same calculations from a terminal or a script.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install rules fill in the menu entry with the prefix: they must see /usr,
# with the package's staging folder as DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QARN_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QARN_HOMEPAGE}")
# Dependencies come from the libraries the binaries link; the architecture
# is the build machine's (dpkg --print-architecture), CPack's default.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links and mail open through xdg-open; File, Print goes to the print server;
# a Wayland session without XWayland needs Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, cups-client, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
