# Installing folio to any prefix: the command, which carries the reader inside itself, the two
# manuals and the package's documents. CPack makes a Debian package of the same that puts folio
# in /usr/bin:
#   cpack -G DEB --config BUILD/CPackConfig.cmake
include(GNUInstallDirs)
set(FOLIO_PACKAGE_MAINTAINER "folio developers <folio@example.org>"
    CACHE STRING "the Maintainer of the Debian package and the signer of its changelog: NAME <ADDRESS>")

# Manuals and the changelog go out compressed, as Debian's policy has them; gzip -n leaves the
# name and time out, so that the same sources give the same package.
find_program(GZIP gzip REQUIRED)
set(FOLIO_SHIPPED_DIR ${CMAKE_BINARY_DIR}/shipped)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${FOLIO_SHIPPED_DIR}/changelog @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright.in ${FOLIO_SHIPPED_DIR}/copyright @ONLY)
set(FOLIO_COMPRESSED)
foreach(source man/folio.1 man/folio-reader.1 ${FOLIO_SHIPPED_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  if(NOT IS_ABSOLUTE ${source})
    set(source ${CMAKE_SOURCE_DIR}/${source})
  endif()
  add_custom_command(OUTPUT ${FOLIO_SHIPPED_DIR}/${name}.gz
                     COMMAND ${GZIP} -9n -c ${source} > ${FOLIO_SHIPPED_DIR}/${name}.gz
                     DEPENDS ${source}
                     VERBATIM)
  list(APPEND FOLIO_COMPRESSED ${FOLIO_SHIPPED_DIR}/${name}.gz)
endforeach()
add_custom_target(folio_shipped ALL DEPENDS ${FOLIO_COMPRESSED})

install(TARGETS folio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${FOLIO_SHIPPED_DIR}/folio.1.gz ${FOLIO_SHIPPED_DIR}/folio-reader.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog is changelog.gz.
install(FILES ${FOLIO_SHIPPED_DIR}/changelog.gz ${FOLIO_SHIPPED_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/folio)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack text files into self-contained document readers")
set(CPACK_PACKAGE_DESCRIPTION
    "folio packs text and Markdown files into reader files: one executable that\nshows its documents full-screen in a terminal, with search, printing and a\nmenu of titles.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FOLIO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# folio itself needs what dpkg-shlibdeps finds; the reader that folio carries (and runs for
# folio view) is a static program that needs nothing. It prints to a queue through the print
# service's client, lp.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
include(CPack)
