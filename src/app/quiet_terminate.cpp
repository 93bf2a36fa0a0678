// The reader's own end for an exception that nothing catches, which never happens in a sound
// run. It replaces the C++ library's verbose handler, which would bring the library's name
// demangler (some 47 KB) into every reader file only to print a type name. The abort is
// caught by the terminal's crash handler, which gives the terminal back first.
#include <stdlib.h>

namespace __gnu_cxx {
void __verbose_terminate_handler() { abort(); }
}  // namespace __gnu_cxx
