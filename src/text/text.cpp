/*
 * A byte string that keeps short contents in a buffer inside the object (Local) and longer ones on
 * the heap, with Bytes pointing at whichever is in use. The length is held in Size, so the
 * contents may include NULs, and a terminating NUL is kept at Bytes[Size] besides. Growth goes
 * through Grow, which ends in NoMemory when it fails, so its callers have no failure to check.
 * Operations whose source may lie in the text being changed make a separate copy first.
 */
#include "text/text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text/list.h"
#include "text/no_memory.h"

namespace {

size_t Min(size_t a, size_t b) { return a < b ? a : b; }

}  // namespace

// A null pointer gives an empty text.
Text::Text(const char* s) : Text(s, s != nullptr ? strlen(s) : 0) {}

Text::Text(const char* s, size_t n) {
  // Grow copies Size + 1 bytes out of Local, so the terminator must be there before the first
  // growth.
  Local[0] = '\0';
  if (n == 0) return;
  Grow(n);
  memcpy(Bytes, s, n);
  Size = n;
  Bytes[Size] = '\0';
}

Text::Text(size_t n, char c) {
  Local[0] = '\0';
  append(n, c);
}

Text::Text(Text&& other) noexcept { TakeBytesOf(other); }

Text::~Text() {
  if (!IsLocal()) free(Bytes);
}

// This text (whose heap bytes, if any, are already given back) takes other's bytes; other
// is left empty.
void Text::TakeBytesOf(Text& other) {
  // Bytes in the local buffer have to be copied, since a pointer to them would lead into the other
  // object; a heap block just changes owner.
  if (other.IsLocal()) {
    memcpy(Local, other.Local, other.Size + 1);
    Bytes = Local;
    Capacity = LocalCapacity;
  } else {
    Bytes = other.Bytes;
    Capacity = other.Capacity;
  }
  Size = other.Size;
  // Pointing other back at its own buffer keeps its destructor from freeing the block taken here.
  other.Bytes = other.Local;
  other.Size = 0;
  other.Capacity = LocalCapacity;
  other.Local[0] = '\0';
}

Text& Text::operator=(const Text& other) {
  if (this != &other) {
    // Clearing leaves the capacity alone, so a block that is large enough is used again.
    clear();
    append(other);
  }
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    // The old block goes first, because TakeBytesOf overwrites the only pointer to it.
    if (!IsLocal()) free(Bytes);
    TakeBytesOf(other);
  }
  return *this;
}

Text& Text::operator=(const char* s) {
  // s may lie inside this text.
  Text copy(s);
  swap(copy);
  return *this;
}

// Makes room for needed bytes, the NUL not counted. Capacity at least doubles, so that appending
// byte by byte does not reallocate each time.
void Text::Grow(size_t needed) {
  if (needed <= Capacity) return;
  size_t capacity = Capacity * 2 > 2 * LocalCapacity ? Capacity * 2 : 2 * LocalCapacity;
  // Where doubling falls short or wraps around, the exact need is taken.
  if (capacity < needed || capacity < Capacity) capacity = needed;
  if (capacity + 1 == 0) NoMemory();
  // realloc carries heap bytes along, but the local buffer never came from malloc, so its contents
  // are copied by hand below, before Bytes changes and IsLocal with it.
  char* bytes = static_cast<char*>(IsLocal() ? malloc(capacity + 1) : realloc(Bytes, capacity + 1));
  if (bytes == nullptr) NoMemory();
  if (IsLocal()) memcpy(bytes, Local, Size + 1);
  Bytes = bytes;
  Capacity = capacity;
}

void Text::clear() {
  Size = 0;
  Bytes[0] = '\0';
}

void Text::reserve(size_t n) { Grow(n); }

void Text::resize(size_t n, char c) {
  if (n > Size) {
    append(n - Size, c);
  } else {
    Size = n;
    Bytes[Size] = '\0';
  }
}

void Text::push_back(char c) {
  Grow(Size + 1);
  Bytes[Size++] = c;
  Bytes[Size] = '\0';
}

void Text::swap(Text& other) noexcept {
  Text held(Moved(other));
  // Swapping a text with itself works too: this step then does nothing, and the held bytes come
  // back in the next.
  other = Moved(*this);
  *this = Moved(held);
}

Text& Text::append(const char* s, size_t n) {
  // Returning here also keeps a null s with no bytes away from memcpy.
  if (n == 0) return *this;
  if (s >= Bytes && s < Bytes + Size) {
    // The bytes lie inside this text, which may move as it grows.
    const Text copy(s, n);
    // The copy lies outside this text, so the second call goes straight to the growing and copying
    // below.
    return append(copy.Bytes, n);
  }
  Grow(Size + n);
  memcpy(Bytes + Size, s, n);
  Size += n;
  Bytes[Size] = '\0';
  return *this;
}

Text& Text::append(const char* s) { return append(s, strlen(s)); }

Text& Text::append(const Text& t, size_t pos, size_t n) {
  // Both ends are cut to what t holds: from "abcde", position 3 and length 10 append "de".
  pos = Min(pos, t.Size);
  return append(t.c_str() + pos, Min(n, t.Size - pos));
}

Text& Text::append(size_t n, char c) {
  if (n == 0) return *this;
  Grow(Size + n);
  memset(Bytes + Size, c, n);
  Size += n;
  Bytes[Size] = '\0';
  return *this;
}

Text& Text::assign(const char* from, const char* to) {
  // A range whose end is not after its start gives an empty text.
  Text copy(from, to > from ? static_cast<size_t>(to - from) : 0);
  swap(copy);
  return *this;
}

Text& Text::insert(size_t pos, const char* s, size_t n) {
  pos = Min(pos, Size);
  // The result is built aside and swapped in, so s may point into this text.
  Text joined;
  joined.reserve(Size + n);
  joined.append(c_str(), pos).append(s, n).append(c_str() + pos, Size - pos);
  swap(joined);
  return *this;
}

Text& Text::insert(size_t pos, const char* s) { return insert(pos, s, strlen(s)); }

Text& Text::insert(size_t pos, size_t n, char c) { return insert(pos, Text(n, c)); }

Text& Text::erase(size_t pos, size_t n) {
  if (pos >= Size) return *this;
  n = Min(n, Size - pos);
  // The tail slides down over the gap, overlapping itself: erasing 2 bytes at 1 from "abcdef"
  // moves the 3 bytes "def" to give "adef".
  memmove(Bytes + pos, Bytes + pos + n, Size - pos - n);
  Size -= n;
  Bytes[Size] = '\0';
  return *this;
}

Text Text::substr(size_t pos, size_t n) const {
  pos = Min(pos, Size);
  return Text(c_str() + pos, Min(n, Size - pos));
}

size_t Text::find(char c, size_t pos) const {
  if (pos >= Size) return npos;
  const void* at = memchr(Bytes + pos, static_cast<unsigned char>(c), Size - pos);
  return at != nullptr ? static_cast<size_t>(static_cast<const char*>(at) - Bytes) : npos;
}

size_t Text::find(const char* s, size_t pos, size_t n) const {
  // pos is checked first so that Size - pos cannot wrap.
  if (pos > Size || n > Size - pos) return npos;
  if (n == 0) return pos;
  for (size_t at = pos; at + n <= Size; ++at) {
    // Only starts with room for all n bytes are looked at: with Size 10, n 3 and at 0, that is 8
    // bytes, the starts 0 to 7.
    const void* first = memchr(Bytes + at, static_cast<unsigned char>(s[0]), Size - n + 1 - at);
    if (first == nullptr) return npos;
    at = static_cast<size_t>(static_cast<const char*>(first) - Bytes);
    if (memcmp(Bytes + at, s, n) == 0) return at;
  }
  return npos;
}

size_t Text::find(const char* s, size_t pos) const { return find(s, pos, strlen(s)); }

size_t Text::rfind(char c, size_t pos) const {
  if (Size == 0) return npos;
  // Counting from one past the last candidate lets index 0 be tested and the unsigned loop still
  // end. Clamping pos first keeps npos + 1 from wrapping to 0.
  for (size_t at = Min(pos, Size - 1) + 1; at-- > 0;)
    if (Bytes[at] == c) return at;
  return npos;
}

size_t Text::rfind(const char* s, size_t pos, size_t n) const {
  if (n > Size) return npos;
  for (size_t at = Min(pos, Size - n) + 1; at-- > 0;)
    if (memcmp(c_str() + at, s, n) == 0) return at;
  return npos;
}

size_t Text::rfind(const char* s, size_t pos) const { return rfind(s, pos, strlen(s)); }

size_t Text::find_first_of(const char* set, size_t pos) const {
  // strchr would also match the set's own terminator, so a NUL in the text is ruled out first.
  for (size_t at = pos; at < Size; ++at)
    if (Bytes[at] != '\0' && strchr(set, Bytes[at]) != nullptr) return at;
  return npos;
}

int Text::compare(size_t pos, size_t n, const char* s, size_t sn) const {
  pos = Min(pos, Size);
  n = Min(n, Size - pos);
  const int bytes = memcmp(c_str() + pos, s, Min(n, sn));
  if (bytes != 0) return bytes;
  // With equal common bytes the shorter side sorts first: "abc" against "abcd" gives -1.
  return n < sn ? -1 : n > sn ? 1 : 0;
}

Text operator+(const Text& a, const Text& b) {
  Text joined;
  joined.reserve(a.size() + b.size());
  // append returns an lvalue reference, so without the cast the result would be copied instead of
  // moved.
  return static_cast<Text&&>(joined.append(a).append(b));
}

// A temporary on the left is appended to in place, so a chain of + can keep using one block.
Text operator+(Text&& a, const Text& b) { return static_cast<Text&&>(a.append(b)); }

Text operator+(const Text& a, const char* b) {
  Text joined(a);
  return static_cast<Text&&>(joined.append(b));
}

Text operator+(Text&& a, const char* b) { return static_cast<Text&&>(a.append(b)); }

Text operator+(const char* a, const Text& b) {
  Text joined(a);
  return static_cast<Text&&>(joined.append(b));
}

Text operator+(const Text& a, char b) {
  Text joined(a);
  joined.push_back(b);
  return joined;
}

Text operator+(Text&& a, char b) {
  a.push_back(b);
  return static_cast<Text&&>(a);
}

Text operator+(char a, const Text& b) {
  Text joined(1, a);
  return static_cast<Text&&>(joined.append(b));
}

bool operator==(const Text& a, const Text& b) {
  // Sizes are compared first, which keeps memcmp within both texts.
  return a.size() == b.size() && memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool operator==(const Text& a, const char* b) {
  // The length stops at b's first NUL, so a text that contains a NUL equals no C string.
  const size_t n = strlen(b);
  return a.size() == n && memcmp(a.c_str(), b, n) == 0;
}

Text DecimalText(long long value) {
  // The longest 64-bit value takes 20 characters with its sign, plus the NUL.
  char digits[24];
  const int n = snprintf(digits, sizeof digits, "%lld", value);
  return Text(digits, n > 0 ? static_cast<size_t>(n) : 0);
}
