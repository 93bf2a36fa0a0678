# Building the reader program alone from this source tree once more, in a build directory of
# its own (cmake/AArch64Reader.cmake for the other machine's reader, tests/CMakeLists.txt for
# a static Release reader beside a sanitizer build): no tests, no packer, stamped by this
# build's folio-stamp, with the Unicode tables this build generated (src/text).
#   folio_reader_only_build(TARGET DIR CMAKE_ARG...)
# Sets <TARGET>_FILE in the caller's scope: the stamped program that the build makes.
include(ExternalProject)
function(folio_reader_only_build target dir)
  set(program ${dir}/src/app/folio-reader)
  ExternalProject_Add(${target}
                      SOURCE_DIR ${CMAKE_SOURCE_DIR}
                      BINARY_DIR ${dir}
                      CMAKE_ARGS ${ARGN}
                                 -DFOLIO_READER_ONLY=ON
                                 -DFOLIO_TESTS=OFF
                                 -DFOLIO_STAMP_PROGRAM=$<TARGET_FILE:folio-stamp>
                                 -DFOLIO_UNICODE_TABLES=${FOLIO_UNICODE_TABLES_FILE}
                      INSTALL_COMMAND ""
                      BUILD_ALWAYS ON
                      BUILD_BYPRODUCTS ${program}
                      DEPENDS folio-stamp folio_unicode_tables)
  set(${target}_FILE ${program} PARENT_SCOPE)
endfunction()
