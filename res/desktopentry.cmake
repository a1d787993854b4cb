# Run at install time: writes the menu entry with this installation's folders
# and installs it. The program opens the licence document by its bare name, so
# the entry starts it in the folder that holds that document.
#   QARN_DESKTOP_TEMPLATE  the entry in res/
#   QARN_DESKTOP_OUT       a folder for the filled-in entry
#   QARN_BINDIR QARN_DATADIR QARN_APPDIR  folders relative to the prefix
set(QARN_BINDIR "${CMAKE_INSTALL_PREFIX}/${QARN_BINDIR}")
set(QARN_DATADIR "${CMAKE_INSTALL_PREFIX}/${QARN_DATADIR}")
# Two installs may run at once (a package and a plain install): each fills in
# its own copy.
string(MD5 install_id "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
get_filename_component(entry_name "${QARN_DESKTOP_TEMPLATE}" NAME)
set(entry "${QARN_DESKTOP_OUT}/${install_id}/${entry_name}")
configure_file("${QARN_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QARN_APPDIR}" TYPE FILE FILES "${entry}")
