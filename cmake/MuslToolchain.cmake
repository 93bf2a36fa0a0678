# The reader against musl alone, statically: Debian's musl-dev (the C library, its start
# files and its headers) under the build machine's GCC through musl's specs file, with no
# part of the C++ library (its headers and libstdc++ are built for glibc). The reader's code
# uses the C library's headers only; exceptions and run-time type information are left out,
# and the few language-support symbols it needs are its own (src/app/language_support.cpp).
# Included by the toolchain files of each machine, which set FOLIO_MUSL_TRIPLE,
# FOLIO_GNU_TRIPLE, FOLIO_KERNEL_HEADERS (linux/, asm-generic/), FOLIO_KERNEL_ARCH_HEADERS (asm/)
# and CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Linux)
set(FOLIO_MUSL ON CACHE BOOL "The reader is built against musl" FORCE)
set(FOLIO_MUSL_LIBDIR /usr/lib/${FOLIO_MUSL_TRIPLE})
set(FOLIO_MUSL_SPECS ${FOLIO_MUSL_LIBDIR}/musl-gcc.specs)
if(NOT EXISTS ${FOLIO_MUSL_SPECS})
  message(FATAL_ERROR "musl for ${CMAKE_SYSTEM_PROCESSOR} is missing: ${FOLIO_MUSL_SPECS} comes with musl-dev (scripts/deps.sh installs it)")
endif()
set(CMAKE_C_COMPILER ${FOLIO_GNU_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${FOLIO_GNU_TRIPLE}-g++)

set(CMAKE_C_FLAGS_INIT "-specs=${FOLIO_MUSL_SPECS}")
set(CMAKE_CXX_FLAGS_INIT "-specs=${FOLIO_MUSL_SPECS} -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics")
# The C library and the compiler's own helpers, nothing else (the flags above, musl's specs
# among them, go to the link too).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -nodefaultlibs")
set(CMAKE_C_STANDARD_LIBRARIES "-lc -lgcc" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "-lc -lgcc" CACHE STRING "" FORCE)

# Headers from outside the C library, each by name: xxhash's (used inline) and the kernel's
# (linux/lp.h and what it needs). The glibc headers beside them are never on the path.
set(FOLIO_MUSL_EXTRA_INCLUDE ${CMAKE_BINARY_DIR}/musl-extra-include)
file(MAKE_DIRECTORY ${FOLIO_MUSL_EXTRA_INCLUDE})
file(CREATE_LINK /usr/include/xxhash.h ${FOLIO_MUSL_EXTRA_INCLUDE}/xxhash.h SYMBOLIC)
file(CREATE_LINK ${FOLIO_KERNEL_HEADERS}/linux ${FOLIO_MUSL_EXTRA_INCLUDE}/linux SYMBOLIC)
file(CREATE_LINK ${FOLIO_KERNEL_ARCH_HEADERS}/asm ${FOLIO_MUSL_EXTRA_INCLUDE}/asm SYMBOLIC)
file(CREATE_LINK ${FOLIO_KERNEL_HEADERS}/asm-generic ${FOLIO_MUSL_EXTRA_INCLUDE}/asm-generic SYMBOLIC)
string(APPEND CMAKE_C_FLAGS_INIT " -idirafter ${FOLIO_MUSL_EXTRA_INCLUDE}")
string(APPEND CMAKE_CXX_FLAGS_INIT " -idirafter ${FOLIO_MUSL_EXTRA_INCLUDE}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
