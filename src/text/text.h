// Texts are byte strings: code page 437 in the documents and on the screen, UTF-8 where they
// leave the program, terminal sequences in the writer. The reader links against the C
// library alone, so a text is a type of its own rather than the C++ library's string; its
// operations are the few the program uses, with the meanings those names have there. An
// index past the end is taken as the end, so no operation reads or writes past the bytes.
// A text converts to and from any string-like type (one with data() and size()), so that
// the packer and the tests pass their strings in and take texts out as they are.
#pragma once

#include <stddef.h>

class Text {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  Text() { Local[0] = '\0'; }
  Text(const char* s);  // NOLINT: a literal is a text
  Text(const char* s, size_t n);
  Text(size_t n, char c);
  Text(const Text& other) : Text(other.Bytes, other.Size) {}
  Text(Text&& other) noexcept;
  template <typename S, typename = decltype(static_cast<const char*>(static_cast<const S*>(nullptr)->data()) +
                                            static_cast<const S*>(nullptr)->size())>
  Text(const S& s) : Text(s.data(), s.size()) {}  // NOLINT: string-likes convert
  ~Text();

  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  Text& operator=(const char* s);

  // Any type made from (bytes, count), such as the C++ library's string.
  template <typename S, typename = decltype(S(static_cast<const char*>(nullptr), size_t{0}))>
  operator S() const {  // NOLINT: texts convert
    return S(data(), Size);
  }

  size_t size() const { return Size; }
  size_t length() const { return Size; }
  bool empty() const { return Size == 0; }
  size_t capacity() const { return Capacity; }
  // Always followed by a NUL.
  const char* c_str() const { return Bytes; }
  const char* data() const { return Bytes; }
  char* data() { return Bytes; }
  char& operator[](size_t i) { return Bytes[i]; }
  char operator[](size_t i) const { return Bytes[i]; }
  char front() const { return Bytes[0]; }
  char& front() { return Bytes[0]; }
  char back() const { return Size > 0 ? Bytes[Size - 1] : '\0'; }
  char& back() { return Bytes[Size > 0 ? Size - 1 : 0]; }
  char* begin() { return Bytes; }
  char* end() { return Bytes + Size; }
  const char* begin() const { return Bytes; }
  const char* end() const { return Bytes + Size; }

  void clear();
  void reserve(size_t n);
  void resize(size_t n, char c = '\0');
  void push_back(char c);
  void pop_back() {
    if (Size > 0) Bytes[--Size] = '\0';
  }
  void swap(Text& other) noexcept;

  Text& append(const char* s, size_t n);
  Text& append(const char* s);
  Text& append(const Text& t) { return append(t.c_str(), t.Size); }
  Text& append(const Text& t, size_t pos, size_t n);
  Text& append(size_t n, char c);
  Text& assign(const char* from, const char* to);
  Text& operator+=(const Text& t) { return append(t); }
  Text& operator+=(const char* s) { return append(s); }
  Text& operator+=(char c) {
    push_back(c);
    return *this;
  }
  Text& insert(size_t pos, const char* s, size_t n);
  Text& insert(size_t pos, const char* s);
  Text& insert(size_t pos, const Text& t) { return insert(pos, t.c_str(), t.Size); }
  Text& insert(size_t pos, size_t n, char c);
  Text& erase(size_t pos = 0, size_t n = npos);

  Text substr(size_t pos = 0, size_t n = npos) const;
  size_t find(char c, size_t pos = 0) const;
  size_t find(const char* s, size_t pos, size_t n) const;
  size_t find(const char* s, size_t pos = 0) const;
  size_t find(const Text& t, size_t pos = 0) const { return find(t.c_str(), pos, t.Size); }
  size_t rfind(char c, size_t pos = npos) const;
  size_t rfind(const char* s, size_t pos, size_t n) const;
  size_t rfind(const char* s, size_t pos = npos) const;
  size_t rfind(const Text& t, size_t pos = npos) const { return rfind(t.c_str(), pos, t.Size); }
  size_t find_first_of(const char* set, size_t pos = 0) const;
  // <0, 0 or >0 as the bytes compare (unsigned), the shorter first on a tie.
  int compare(const Text& t) const { return compare(0, Size, t.c_str(), t.Size); }
  int compare(size_t pos, size_t n, const Text& t) const { return compare(pos, n, t.c_str(), t.Size); }
  int compare(size_t pos, size_t n, const char* s, size_t sn) const;
  bool starts_with(const Text& t) const { return compare(0, t.Size, t) == 0; }
  bool ends_with(const Text& t) const { return Size >= t.Size && compare(Size - t.Size, t.Size, t) == 0; }

 private:
  // Short texts (most of the program's) live in the text itself, as in the C++ library's.
  static constexpr size_t LocalCapacity = 15;
  bool IsLocal() const { return Bytes == Local; }
  void Grow(size_t needed);
  void TakeBytesOf(Text& other);

  char* Bytes = Local;  // Size bytes and a NUL: Local, or taken from the heap
  size_t Size = 0;
  size_t Capacity = LocalCapacity;
  char Local[LocalCapacity + 1];
};

Text operator+(const Text& a, const Text& b);
Text operator+(Text&& a, const Text& b);
Text operator+(const Text& a, const char* b);
Text operator+(Text&& a, const char* b);
Text operator+(const char* a, const Text& b);
Text operator+(const Text& a, char b);
Text operator+(Text&& a, char b);
Text operator+(char a, const Text& b);
bool operator==(const Text& a, const Text& b);
bool operator==(const Text& a, const char* b);
inline bool operator!=(const Text& a, const Text& b) { return !(a == b); }
inline bool operator!=(const Text& a, const char* b) { return !(a == b); }
inline bool operator<(const Text& a, const Text& b) { return a.compare(b) < 0; }

// A text written to a stream of the C++ library (in the tests' messages), without its header.
// Only a text itself is taken (T is deduced), never a string that would convert to one.
template <typename T> struct OnlyText {};
template <> struct OnlyText<Text> { using Type = Text; };
template <typename Stream, typename T,
          typename = decltype(static_cast<Stream*>(nullptr)->write(static_cast<const char*>(nullptr), 0))>
Stream& operator<<(Stream& out, const T& text)
  requires requires { typename OnlyText<T>::Type; }
{
  out.write(text.data(), static_cast<long>(text.size()));
  return out;
}

// Assigning a longer text keeps its first characters up to the capacity.
inline Text CutText(const Text& text, size_t capacity) {
  return text.size() <= capacity ? text : text.substr(0, capacity);
}
// The number in decimal, with a minus sign when negative.
Text DecimalText(long long value);
