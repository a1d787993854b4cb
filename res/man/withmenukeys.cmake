# Fills a manual page's source with the keys of the window's menu commands,
# read from the form, so that a menu command's shortcut is written down once,
# in the form:
#   cmake -DFORM=form.ui -DSOURCE=page.1.scd -DOUTPUT=page.1.scd -P withmenukeys.cmake
# The line @MENU_KEYS@ in SOURCE becomes, for each action with a shortcut in
# the menu bar's order, the shortcut and below it "*Menu*, *Item*." (an item
# of the menu bar itself is "*Item*.").
cmake_minimum_required(VERSION 3.25)

file(READ ${FORM} form)

# The text of an element of the form ("&amp;Print" in the file), as the user
# reads it: no mnemonic ampersand ("Print"), and marked up for the manual.
function(shown_text xml out)
    string(REPLACE "&lt;" "<" text "${xml}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    # "&&" is an ampersand shown, a single one marks the next letter.
    string(REPLACE "&&" "\n" text "${text}")
    string(REPLACE "&" "" text "${text}")
    string(REPLACE "\n" "&" text "${text}")
    # scdoc's own marks, taken literally.
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "*" "\\*" text "${text}")
    string(REPLACE "_" "\\_" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The first element of `text` from `open` to `close`, both included, or "".
function(element text open close out)
    set(${out} "" PARENT_SCOPE)
    string(FIND "${text}" "${open}" start)
    if(start EQUAL -1)
        return()
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${close}" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "${FORM}: ${open} has no ${close}")
    endif()
    string(LENGTH "${close}" length)
    math(EXPR end "${end} + ${length}")
    string(SUBSTRING "${rest}" 0 ${end} found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The value of an element's string property `name`, or "".
function(property body name out)
    set(${out} "" PARENT_SCOPE)
    if(body MATCHES "<property name=\"${name}\"><string>([^<]*)</string>")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    endif()
endfunction()

# The names a menu or the menu bar adds, in order ("separator" left out).
function(added_names body out)
    string(REGEX MATCHALL "<addaction name=\"[^\"]+\"/>" adds "${body}")
    list(TRANSFORM adds REPLACE "^<addaction name=\"([^\"]+)\"/>$" "\\1")
    list(REMOVE_ITEM adds separator)
    set(${out} ${adds} PARENT_SCOPE)
endfunction()

# The key line of action `name`, after `path` ("*File*, "), if it has a
# shortcut, appended to the variable `keys`.
function(append_key name path)
    element("${form}" "<action name=\"${name}\">" "</action>" body)
    if(body STREQUAL "")
        message(FATAL_ERROR "${FORM}: the menu adds ${name}, which is no action")
    endif()
    property("${body}" shortcut shortcut)
    if(shortcut STREQUAL "")
        return()
    endif()
    property("${body}" text text)
    shown_text("${text}" item)
    set(keys "${keys}${shortcut}\n\t${path}*${item}*.\n\n" PARENT_SCOPE)
endfunction()

# The menu bar: its menus, then the items it adds, up to its </widget> (the
# first once its menus, each closed by the first </widget> after it, are
# taken out; a menu within a menu is not read).
string(FIND "${form}" "<widget class=\"QMenuBar\"" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${FORM} has no menu bar")
endif()
string(SUBSTRING "${form}" ${start} -1 bar)
while(TRUE)
    element("${bar}" "<widget class=\"QMenu\"" "</widget>" menu)
    if(menu STREQUAL "")
        break()
    endif()
    string(REGEX MATCHALL "<widget " opened "${menu}")
    list(LENGTH opened opened)
    if(opened GREATER 1)
        message(FATAL_ERROR "${FORM}: a menu holds a menu, which this script does not read")
    endif()
    string(REPLACE "${menu}" "" bar "${bar}")
endwhile()
element("${bar}" "<widget" "</widget>" bar)

set(keys "")
added_names("${bar}" bar_items)
foreach(name IN LISTS bar_items)
    element("${form}" "<widget class=\"QMenu\" name=\"${name}\">" "</widget>" menu)
    if(menu STREQUAL "")
        append_key(${name} "")
        continue()
    endif()
    property("${menu}" title title)
    shown_text("${title}" shown_title)
    added_names("${menu}" items)
    foreach(item IN LISTS items)
        append_key(${item} "*${shown_title}*, ")
    endforeach()
endforeach()
if(keys STREQUAL "")
    message(FATAL_ERROR "${FORM}: no menu command has a shortcut")
endif()
string(REGEX REPLACE "\n\n$" "" keys "${keys}")

file(READ ${SOURCE} page)
string(FIND "${page}" "\n@MENU_KEYS@\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} has no line @MENU_KEYS@ for the menu commands' keys")
endif()
string(REPLACE "\n@MENU_KEYS@\n" "\n${keys}\n" page "${page}")
file(WRITE ${OUTPUT} "${page}")
