# Installs the build into a fresh prefix and checks the desktop layout.
#   BUILD_DIR SOURCE_DIR PREFIX ICON_SIZES
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed: ${result}")
endif()

foreach(program qarncalc qarncalc-cli)
    execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE missing)
    if(missing)
        message(FATAL_ERROR "bin/${program} missing or not executable")
    endif()
endforeach()

if(NOT ICON_SIZES)
    message(FATAL_ERROR "no icon sizes given")
endif()
# Each icon is a PNG of its folder's size: the width and height in its header.
foreach(size IN LISTS ICON_SIZES)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/qarncalc.png")
    if(NOT EXISTS "${icon}")
        message(FATAL_ERROR "${size}x${size} icon missing")
    endif()
    file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" expected "${expected}")
    string(LENGTH "${expected}" length)
    math(EXPR padding "8 - ${length}")
    string(REPEAT "0" ${padding} zeros)
    set(expected "${zeros}${expected}")
    if(NOT header STREQUAL "${expected}${expected}")
        message(FATAL_ERROR "${size}x${size} icon has header ${header}")
    endif()
endforeach()

if(NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/qarncalc.svg")
    message(FATAL_ERROR "scalable icon missing")
endif()

# The menu entry starts the installed program in the licence's folder.
set(entry "${PREFIX}/share/applications/com.selvoqarn.qarncalc.desktop")
if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "desktop entry missing")
endif()
file(STRINGS "${entry}" lines)
foreach(expected "Exec=${PREFIX}/bin/qarncalc" "Path=${PREFIX}/share/qarncalc" "Icon=qarncalc"
                 "Name=Selvo Qarn Stock Calculator")
    if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "desktop entry lacks '${expected}'")
    endif()
endforeach()

if(EXISTS "${SOURCE_DIR}/License.rtf" AND NOT EXISTS "${PREFIX}/share/qarncalc/License.rtf")
    message(FATAL_ERROR "License.rtf not installed beside the menu entry's working folder")
endif()
# The print module, loaded by the program on its first print.
file(GLOB_RECURSE print_module "${PREFIX}/lib/qarncalc-print.so")
if(NOT print_module)
    message(FATAL_ERROR "the print module is not installed in the library folder")
endif()
# What a software centre, man and bash look for, under the prefix itself.
foreach(file share/metainfo/com.selvoqarn.qarncalc.metainfo.xml
             share/man/man1/qarncalc.1.gz share/man/man1/qarncalc-cli.1.gz
             share/bash-completion/completions/qarncalc-cli
             share/doc/qarncalc/copyright share/doc/qarncalc/changelog.Debian.gz)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "${file} missing")
    endif()
endforeach()

# The installed programs carry no run path.
foreach(program qarncalc qarncalc-cli)
    execute_process(COMMAND readelf -d "${PREFIX}/bin/${program}" OUTPUT_VARIABLE dynamic)
    if(dynamic MATCHES "RUNPATH|RPATH")
        message(FATAL_ERROR "bin/${program} carries a run path")
    endif()
endforeach()
message(STATUS "installed layout under ${PREFIX} is complete")
