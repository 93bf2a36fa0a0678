# The readers that folio ships: the reader program built once more for each machine against
# musl alone and linked fully static (cmake/x86_64-linux-musl.cmake and
# cmake/aarch64-linux-musl.cmake), always as a Release program, stamped by this build's
# folio-stamp. The aarch64 one is cross-built on x86-64 machines with Debian's cross
# compiler. Where musl (musl-dev, musl-dev:arm64) or the cross compiler is missing, the build
# says so once: without the x86-64 one folio carries this build's own reader, without the
# aarch64 one none for that machine.
#
# Sets FOLIO_MUSL_READER (the stamped x86-64 program, or "") and FOLIO_MUSL_MISSING (why
# there is none), FOLIO_AARCH64_READER and FOLIO_AARCH64_MISSING likewise.
set(FOLIO_MUSL_READER "")
set(FOLIO_MUSL_MISSING "")
set(FOLIO_AARCH64_READER "")
set(FOLIO_AARCH64_MISSING "")
option(FOLIO_AARCH64 "Build the aarch64 reader too, where the cross toolchain is installed" ON)
include(${CMAKE_CURRENT_LIST_DIR}/ReaderOnlyBuild.cmake)

if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(FOLIO_MUSL_MISSING "it is only built on x86-64 machines")
  set(FOLIO_AARCH64_MISSING "it is only cross-built on x86-64 machines")
  return()
endif()

if(EXISTS /usr/lib/x86_64-linux-musl/musl-gcc.specs)
  folio_reader_only_build(folio-reader-musl ${CMAKE_BINARY_DIR}/musl
                          -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/x86_64-linux-musl.cmake
                          -DCMAKE_BUILD_TYPE=Release)
  set(FOLIO_MUSL_READER ${folio-reader-musl_FILE})
else()
  set(FOLIO_MUSL_MISSING "musl-dev was not found")
  message(STATUS "No musl reader: ${FOLIO_MUSL_MISSING} (scripts/deps.sh installs it); folio carries this build's own reader")
endif()

if(NOT FOLIO_AARCH64)
  set(FOLIO_AARCH64_MISSING "it was configured with -DFOLIO_AARCH64=OFF")
  return()
endif()
find_program(FOLIO_AARCH64_CXX aarch64-linux-gnu-g++)
if(NOT FOLIO_AARCH64_CXX)
  set(FOLIO_AARCH64_MISSING "g++-aarch64-linux-gnu was not found")
elseif(NOT EXISTS /usr/lib/aarch64-linux-musl/musl-gcc.specs)
  set(FOLIO_AARCH64_MISSING "musl-dev:arm64 was not found")
endif()
if(FOLIO_AARCH64_MISSING)
  message(STATUS "No aarch64 reader: ${FOLIO_AARCH64_MISSING} (scripts/deps.sh test installs it); folio carries the x86-64 reader only")
  return()
endif()
folio_reader_only_build(folio-reader-aarch64 ${CMAKE_BINARY_DIR}/aarch64-musl
                        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/aarch64-linux-musl.cmake
                        -DCMAKE_BUILD_TYPE=Release)
set(FOLIO_AARCH64_READER ${folio-reader-aarch64_FILE})
