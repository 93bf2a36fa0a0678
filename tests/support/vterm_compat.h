// What differs between the libvterm releases the tests build against: up to 0.1 a string
// property (the window title, the icon name) arrives whole as a C string; from 0.2 on it
// arrives in fragments, the first marked initial and the last final.
#pragma once

#include <vterm.h>

#include <string_view>

#if VTERM_VERSION_MAJOR > 0 || VTERM_VERSION_MINOR >= 2
#define FOLIO_VTERM_STRING_FRAGMENTS 1
#else
#define FOLIO_VTERM_STRING_FRAGMENTS 0
#endif

// One piece of a string property; the whole is every piece from a First to a Last, in order.
struct VTermStringPiece {
  std::string_view Text;
  bool First, Last;
};

inline VTermStringPiece StringPiece(const VTermValue& value) {
#if FOLIO_VTERM_STRING_FRAGMENTS
  const VTermStringFragment& f = value.string;
  return {f.str != nullptr ? std::string_view(f.str, f.len) : std::string_view(), f.initial, f.final};
#else
  return {value.string != nullptr ? std::string_view(value.string) : std::string_view(), true, true};
#endif
}
