// A growable array of records, the reader's own (it links against the C library alone): the
// few operations the program uses, with the meanings the C++ library's vector gives them.
// Also the small helpers that the C++ library would otherwise bring (Moved, Clamp, Min, Max).
#pragma once

#include <stddef.h>
#include <stdlib.h>

#include "text/no_memory.h"

template <typename T> struct WithoutReference { using Type = T; };
template <typename T> struct WithoutReference<T&> { using Type = T; };
template <typename T> struct WithoutReference<T&&> { using Type = T; };
// The value as one that may be moved from.
template <typename T>
constexpr typename WithoutReference<T>::Type&& Moved(T&& value) noexcept {
  return static_cast<typename WithoutReference<T>::Type&&>(value);
}
template <typename T>
constexpr const T& Min(const T& a, const T& b) { return b < a ? b : a; }
template <typename T>
constexpr const T& Max(const T& a, const T& b) { return a < b ? b : a; }
template <typename T>
constexpr const T& Clamp(const T& value, const T& low, const T& high) {
  return value < low ? low : high < value ? high : value;
}

// Placement in storage of our own, without the C++ library's <new>.
struct InPlace {};
inline void* operator new(size_t, void* at, InPlace) noexcept { return at; }
inline void operator delete(void*, void*, InPlace) noexcept {}

template <typename T>
class List {
 public:
  List() = default;
  List(const List& other) { AppendAll(other); }
  List(List&& other) noexcept : Items(other.Items), Size(other.Size), Capacity(other.Capacity) {
    other.Items = nullptr;
    other.Size = other.Capacity = 0;
  }
  // Any range (the C++ library's vector in the tests), each item converted; said outright,
  // since a text is a range (of bytes) too.
  template <typename R, typename = decltype(static_cast<const R*>(nullptr)->begin() !=
                                            static_cast<const R*>(nullptr)->end())>
  explicit List(const R& range) {
    for (const auto& item : range) push_back(T(item));
  }
  ~List() {
    clear();
    free(Items);
  }
  List& operator=(const List& other) {
    if (this != &other) {
      clear();
      AppendAll(other);
    }
    return *this;
  }
  List& operator=(List&& other) noexcept {
    if (this != &other) {
      clear();
      free(Items);
      Items = other.Items;
      Size = other.Size;
      Capacity = other.Capacity;
      other.Items = nullptr;
      other.Size = other.Capacity = 0;
    }
    return *this;
  }

  size_t size() const { return Size; }
  bool empty() const { return Size == 0; }
  T* data() { return Items; }
  const T* data() const { return Items; }
  T& operator[](size_t i) { return Items[i]; }
  const T& operator[](size_t i) const { return Items[i]; }
  T& front() { return Items[0]; }
  const T& front() const { return Items[0]; }
  T& back() { return Items[Size - 1]; }
  const T& back() const { return Items[Size - 1]; }
  T* begin() { return Items; }
  T* end() { return Items + Size; }
  const T* begin() const { return Items; }
  const T* end() const { return Items + Size; }

  void reserve(size_t n) {
    if (n <= Capacity) return;
    if (n > static_cast<size_t>(-1) / sizeof(T)) NoMemory();
    T* items = static_cast<T*>(malloc(n * sizeof(T)));
    if (items == nullptr) NoMemory();
    for (size_t i = 0; i < Size; ++i) {
      new (items + i, InPlace{}) T(Moved(Items[i]));
      Items[i].~T();
    }
    free(Items);
    Items = items;
    Capacity = n;
  }
  void push_back(const T& item) {
    if (Size == Capacity) {
      // item may be one of this list's own.
      T copy(item);
      Grow();
      new (Items + Size, InPlace{}) T(Moved(copy));
    } else {
      new (Items + Size, InPlace{}) T(item);
    }
    ++Size;
  }
  void push_back(T&& item) {
    if (Size == Capacity) {
      T taken(Moved(item));
      Grow();
      new (Items + Size, InPlace{}) T(Moved(taken));
    } else {
      new (Items + Size, InPlace{}) T(Moved(item));
    }
    ++Size;
  }
  void pop_back() {
    if (Size > 0) Items[--Size].~T();
  }
  // Removes the items in [at, at + n), keeping the order of the rest.
  void Remove(size_t at, size_t n = 1) {
    if (at >= Size) return;
    if (n > Size - at) n = Size - at;
    for (size_t i = at; i + n < Size; ++i) Items[i] = Moved(Items[i + n]);
    for (size_t i = 0; i < n; ++i) pop_back();
  }
  void clear() {
    while (Size > 0) pop_back();
  }
  void resize(size_t n) {
    reserve(n);
    while (Size < n) {
      new (Items + Size, InPlace{}) T();
      ++Size;
    }
    while (Size > n) pop_back();
  }

 private:
  void Grow() { reserve(Capacity < 4 ? 4 : Capacity * 2); }
  void AppendAll(const List& other) {
    reserve(Size + other.Size);
    for (const T& item : other) push_back(item);
  }

  T* Items = nullptr;
  size_t Size = 0;
  size_t Capacity = 0;
};

// A list of the items given, each converted to T (a list written out, where the C++ library
// would take a braced list).
template <typename T, typename... Items>
List<T> ListOf(const Items&... items) {
  List<T> list;
  list.reserve(sizeof...(items));
  (list.push_back(T(items)), ...);
  return list;
}
