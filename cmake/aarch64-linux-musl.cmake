# The 64-bit ARM reader against musl (cmake/MuslToolchain.cmake): Debian's musl-dev:arm64
# under the cross compiler g++-aarch64-linux-gnu, whose kernel headers it takes.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FOLIO_MUSL_TRIPLE aarch64-linux-musl)
set(FOLIO_GNU_TRIPLE aarch64-linux-gnu)
set(FOLIO_KERNEL_HEADERS /usr/aarch64-linux-gnu/include)
set(FOLIO_KERNEL_ARCH_HEADERS /usr/aarch64-linux-gnu/include)
include(${CMAKE_CURRENT_LIST_DIR}/MuslToolchain.cmake)
