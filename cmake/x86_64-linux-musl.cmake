# The x86-64 reader against musl (cmake/MuslToolchain.cmake).
#   cmake -S . -B build/musl -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-linux-musl.cmake -DFOLIO_READER_ONLY=ON ...
# The main build runs that configure itself (cmake/MuslReaders.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FOLIO_MUSL_TRIPLE x86_64-linux-musl)
set(FOLIO_GNU_TRIPLE x86_64-linux-gnu)
set(FOLIO_KERNEL_HEADERS /usr/include)
set(FOLIO_KERNEL_ARCH_HEADERS /usr/include/x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/MuslToolchain.cmake)
