# SPDX-License-Identifier: GPL-3.0-or-later
# What the Debian package adds to the installation, and the package itself (CPack's DEB
# generator; scripts/package runs it). Included last, so that every other install rule ran.

# Cache variables set where the About page reads them; the metainfo names the same addresses.
if(CORVEL_SOURCE_URL STREQUAL "")
    set(screenshots_default "")
else()
    set(screenshots_default "${CORVEL_SOURCE_URL}/raw/main/docs/images")
endif()
set(CORVEL_SCREENSHOTS_URL "${screenshots_default}" CACHE STRING
    "Where the README's pictures are published, for the AppStream screenshots")
set(CORVEL_PACKAGE_CONTACT "The Corvel developers <maintainers@corvel.example>" CACHE STRING
    "The package's maintainer")

# The man page and the changelog, compressed as Debian wants them (-n: no name or time stamp,
# so the same page gives the same bytes).
set(CORVEL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
set(CORVEL_LIBEXECDIR ${CMAKE_INSTALL_FULL_LIBEXECDIR})
set(CORVEL_VERSION ${PROJECT_VERSION})
set(generated ${CMAKE_BINARY_DIR}/package)
configure_file(resources/linux/man/corvel.1 ${generated}/corvel.1 @ONLY)
configure_file(resources/linux/man/corvel-replay.1 ${generated}/corvel-replay.1 @ONLY)
configure_file(resources/linux/man/corvel-install-udev-rule.1
    ${generated}/corvel-install-udev-rule.1 @ONLY)
configure_file(resources/linux/org.corvel.Corvel.metainfo.xml
    ${generated}/org.corvel.Corvel.metainfo.in.xml @ONLY)
# An address the build has not been given is left out rather than pointing nowhere: its <url>
# line, and the screenshots without the address they are published at.
file(READ ${generated}/org.corvel.Corvel.metainfo.in.xml metainfo)
string(REGEX REPLACE "  <url type=\"[a-z-]+\"></url>\n" "" metainfo "${metainfo}")
if(CORVEL_SCREENSHOTS_URL STREQUAL "")
    string(REGEX REPLACE "  <screenshots>.*</screenshots>\n" "" metainfo "${metainfo}")
endif()
file(CONFIGURE OUTPUT ${generated}/org.corvel.Corvel.metainfo.xml CONTENT "${metainfo}" @ONLY)
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(file corvel.1 corvel-replay.1 corvel-install-udev-rule.1 changelog)
    if(file STREQUAL "changelog")
        set(input ${PROJECT_SOURCE_DIR}/resources/linux/debian/changelog)
    else()
        set(input ${generated}/${file})
    endif()
    add_custom_command(OUTPUT ${generated}/${file}.gz
        COMMAND ${GZIP} -9 -n -c ${input} > ${generated}/${file}.gz
        DEPENDS ${input}
        COMMENT "Compressing ${file}")
    list(APPEND compressed ${generated}/${file}.gz)
endforeach()
add_custom_target(corvel_package_files ALL DEPENDS ${compressed})

install(FILES ${generated}/corvel.1.gz ${generated}/corvel-replay.1.gz
    ${generated}/corvel-install-udev-rule.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/org.corvel.Corvel.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/linux/debian/copyright ${generated}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvel)

# A package installs the broker's units and starts them itself (its maintainer scripts), so it
# leaves out corvel-install-access-helper, and loads uinput at boot from the vendor folder.
# It also keeps nothing of the source tree in the programs (no fall back to it).
if(CORVEL_PACKAGE)
    install(FILES resources/linux/corvel-uinput.conf DESTINATION lib/modules-load.d)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CORVEL_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # corvel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CORVEL_WEBSITE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "smooth scrolling, button remapping and gestures for your mouse")
# CPack puts the summary first and indents the lines as Debian wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Corvel makes an ordinary USB or Bluetooth mouse feel at home on the desktop.
It sees every mouse event before any application does, turns coarse wheel
notches into smooth pixel glides, remaps the middle and extra buttons, runs
gestures while a button is held, pans pages with inertia, and keeps one shared
profile or a profile per mouse. It lives in the tray, with a settings window
in English and Spanish, and works under Wayland and X11.

Its access broker, corvel-access, is a small socket-activated system service
that grants the mice and /dev/uinput to the programs of the active local
session that polkit allows, and revokes them when the session goes inactive.")
# The libraries come from the binaries (dpkg-shlibdeps). What the program loads at run time
# cannot be read from them: the QML modules its interface imports, Qt's platform plugins (X11's
# and Wayland's: without qt6-wayland its windows would go through XWayland unasked), the fonts
# it draws with, and the session bus its tray icon (a StatusNotifierItem) and menu are served on;
# and the exact Qt it was built with, as Debian asks of programs that use Qt's platform
# interface (the test list's wheel reader), which is not held to Qt's ABI.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-templates, \
qml6-module-qtquick-shapes, qml6-module-qtqml-workerscript, qt6-qpa-plugins, qt6-wayland, \
default-dbus-session-bus | dbus-session-bus, fonts-inter, \
fonts-jetbrains-mono, fonts-quicksand, fonts-materialdesignicons-webfont, \
qt6-base-abi (= ${Qt6Gui_VERSION})")
# The broker asks polkit about every client; without it Corvel needs the opt-in udev rule.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "polkitd, systemd")
# GNOME shows tray icons only with its AppIndicator extension.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, gnome-shell-extension-appindicator")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/resources/linux/debian/postinst
    ${PROJECT_SOURCE_DIR}/resources/linux/debian/prerm
    ${PROJECT_SOURCE_DIR}/resources/linux/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
