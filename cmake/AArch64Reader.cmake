# The reader program for 64-bit ARM Linux, which folio carries beside the reader of this
# machine: the same reader targets, configured a second time with Debian's cross compiler
# (cmake/aarch64-linux-gnu.cmake) and linked fully static, stamped by this build's
# folio-stamp. Where the cross compiler or the arm64 terminal library is missing, the build
# says so once and folio carries this machine's reader alone.
#
# Sets FOLIO_AARCH64_READER (the stamped program, or "" without one) and
# FOLIO_AARCH64_MISSING (why there is none).
set(FOLIO_AARCH64_READER "")
set(FOLIO_AARCH64_MISSING "")
option(FOLIO_AARCH64 "Build the aarch64 reader too, where the cross toolchain is installed" ON)

if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(FOLIO_AARCH64_MISSING "it is only cross-built on x86-64 machines")
  return()
endif()
if(NOT FOLIO_AARCH64)
  set(FOLIO_AARCH64_MISSING "it was configured with -DFOLIO_AARCH64=OFF")
  return()
endif()

find_program(FOLIO_AARCH64_CXX aarch64-linux-gnu-g++)
if(NOT FOLIO_AARCH64_CXX)
  set(FOLIO_AARCH64_MISSING "g++-aarch64-linux-gnu was not found")
endif()
if(FOLIO_AARCH64_MISSING)
  message(STATUS "No aarch64 reader: ${FOLIO_AARCH64_MISSING} (scripts/deps.sh installs it); folio carries the x86-64 reader only")
  return()
endif()

# The reader program alone: no tests, no packer. Sanitizers and fuzzing stay with this
# machine's build, as their run-time libraries do not link statically.
include(cmake/ReaderOnlyBuild.cmake)
folio_reader_only_build(folio-reader-aarch64 ${CMAKE_BINARY_DIR}/aarch64
                        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake
                        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
                        -DFOLIO_STATIC_READER=ON)
set(FOLIO_AARCH64_READER ${folio-reader-aarch64_FILE})
