# Installing folio to any prefix: the command, which carries the reader inside itself, and the
# two manuals. CPack makes a Debian package of the same that puts folio in /usr/bin:
#   cpack -G DEB --config BUILD/CPackConfig.cmake
include(GNUInstallDirs)
install(TARGETS folio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/man/folio.1 ${CMAKE_SOURCE_DIR}/man/folio-reader.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack text files into self-contained document readers")
set(CPACK_PACKAGE_DESCRIPTION
    "folio packs text files into reader files: one executable that shows its documents full-screen in a terminal, with search, printing and a menu of titles.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "folio developers")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# folio itself needs what dpkg-shlibdeps finds; folio view runs the reader that folio carries,
# and that needs the terminal's library too. The reader loads the print service's library
# only to print to a queue, and runs without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2")
include(CPack)
