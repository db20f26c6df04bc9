# Installation as a desktop program, and its Debian package:
#   cmake --install build            (or, from the build folder: cpack -G DEB)
include(GNUInstallDirs)

install(TARGETS zachet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules the program loads when first needed, where it looks for them.
install(TARGETS zachet_audio zachet_print zachet_charts zachet_scan zachet_class_server zachet_qr
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zachet)
# Each user's data folder is made from this template on the first start.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/template/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zachet/template)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zachet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zachet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(ZACHET_MAINTAINER "Zachet developers <zachet@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zachet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZACHET_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-choice tests for school teachers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_PACKAGE_DESCRIPTION
    "A teacher types tests as plain text and keeps them as topics; pupils take the
active test on the computer and get a mark on the five-point school scale.
The program also keeps the grade journal and per-question statistics and
prints paper variants of a test. Its interface is in Russian.")
# The libraries come from the program itself; Qt loads these at run time: the window
# system plugins, the Russian texts of its standard buttons, and the fonts whose widths
# the windows are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
include(CPack)
