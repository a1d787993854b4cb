# Run at install time: writes the menu entry with this installation's folders
# and installs it. The program opens the licence document by its bare name, so
# the entry starts it in the folder that holds that document.
#   QARN_DESKTOP_TEMPLATE  res/qarncalc.desktop
#   QARN_DESKTOP_OUT       where to write the filled-in entry
#   QARN_BINDIR QARN_DATADIR QARN_APPDIR  folders relative to the prefix
set(QARN_BINDIR "${CMAKE_INSTALL_PREFIX}/${QARN_BINDIR}")
set(QARN_DATADIR "${CMAKE_INSTALL_PREFIX}/${QARN_DATADIR}")
configure_file("${QARN_DESKTOP_TEMPLATE}" "${QARN_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QARN_APPDIR}" TYPE FILE FILES "${QARN_DESKTOP_OUT}")
