# Cross toolchain for 64-bit ARM Linux: Debian's g++-aarch64-linux-gnu, with any arm64
# libraries of multiarch in /usr/lib/aarch64-linux-gnu (the reader needs none beyond the
# toolchain's own C and C++ libraries).
#   cmake -S . -B build/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DFOLIO_READER_ONLY=ON ...
# The main build runs that configure itself (cmake/AArch64Reader.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Only the arm64 .pc files, never the build machine's: pkg-config would hand out x86-64 paths.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Programs of the build machine; libraries and headers of the target's multiarch directories.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
