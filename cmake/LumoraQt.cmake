# SPDX-FileCopyrightText: 2026 Lumora developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The Qt the plug-ins are built for. One build tree serves one Qt major:
# Qt 6 (the default) builds everything; LUMORA_QT_MAJOR=5 builds the library
# and the two plug-ins for Qt 5.15 applications, with the probes the tests
# start, from the same sources. Targets are named without the major (Qt::Gui).
#
# Sets LUMORA_QT_VERSION, LUMORA_QT_INSTALL_PREFIX, LUMORA_QT_INSTALL_PLUGINS
# (relative to the prefix) and LUMORA_QT_SUFFIX, which tells the Qt 5
# library's files from the Qt 6 ones they are installed beside.
set(LUMORA_QT_MAJOR 6 CACHE STRING "The Qt major version to build for: 6, or 5 for the Qt 5.15 plug-ins")
set_property(CACHE LUMORA_QT_MAJOR PROPERTY STRINGS 6 5)

if(LUMORA_QT_MAJOR EQUAL 5)
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core DBus Gui Widgets Svg Test)
    set(LUMORA_QT_VERSION ${Qt5_VERSION})
    set(LUMORA_QT_SUFFIX -qt5)
    # Qt 5's CMake files do not say where Qt is installed; its qmake does.
    get_target_property(lumora_qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${lumora_qmake} -query QT_INSTALL_PREFIX
        OUTPUT_VARIABLE LUMORA_QT_INSTALL_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${lumora_qmake} -query QT_INSTALL_PLUGINS
        OUTPUT_VARIABLE lumora_qt_plugins OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(RELATIVE_PATH LUMORA_QT_INSTALL_PLUGINS "${LUMORA_QT_INSTALL_PREFIX}" "${lumora_qt_plugins}")
elseif(LUMORA_QT_MAJOR EQUAL 6)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core DBus Gui Widgets Svg Test)
    # Qt 6.10 moved the private modules into packages of their own, and warns
    # that its users are tied to that Qt build: the plug-ins know, and check
    # the Qt they run with (QtCompat::runsWithBuildQt).
    set(QT_NO_PRIVATE_MODULE_WARNING ON)
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.10)
        find_package(Qt6 REQUIRED COMPONENTS GuiPrivate WidgetsPrivate)
    endif()
    set(LUMORA_QT_VERSION ${Qt6_VERSION})
    set(LUMORA_QT_SUFFIX "")
    set(LUMORA_QT_INSTALL_PREFIX "${QT6_INSTALL_PREFIX}")
    set(LUMORA_QT_INSTALL_PLUGINS "${QT6_INSTALL_PLUGINS}")
else()
    message(FATAL_ERROR "LUMORA_QT_MAJOR is ${LUMORA_QT_MAJOR}: Lumora builds for Qt 6 or Qt 5 (5.15)")
endif()
# Qt GUI's private API as the platform theme uses it: Qt 5 keeps its generic
# Unix themes in a static library of their own.
add_library(lumora-qtguiprivate INTERFACE)
target_link_libraries(lumora-qtguiprivate INTERFACE Qt::GuiPrivate)
if(LUMORA_QT_MAJOR EQUAL 5)
    find_package(Qt5 REQUIRED COMPONENTS ThemeSupport)
    target_link_libraries(lumora-qtguiprivate INTERFACE Qt5::ThemeSupport Qt5::ThemeSupportPrivate)
endif()

message(STATUS "Lumora builds against Qt ${LUMORA_QT_VERSION} (private API: the plug-ins need this exact Qt)")
file(WRITE ${PROJECT_BINARY_DIR}/lumora-qt-version "${LUMORA_QT_VERSION}\n")
# Qt's own plug-in directory, for the tests that start this build's applications.
file(WRITE ${PROJECT_BINARY_DIR}/lumora-qt-plugins "${LUMORA_QT_INSTALL_PREFIX}/${LUMORA_QT_INSTALL_PLUGINS}\n")
