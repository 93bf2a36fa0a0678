// The terminfo parameter language: a stack machine over numbers that writes as it goes.
#include "terminal/terminfo_params.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

// As the terminal library has it: pushes past the top are dropped, pops of an empty stack
// give 0.
constexpr int StackSize = 20;

struct Machine {
  int Stack[StackSize];
  int Depth = 0;
  int Params[9] = {};
  int Dynamic[26] = {}, Static[26] = {};
  bool Incremented = false;  // %i counts once however often it appears
  void Push(int v) {
    if (Depth < StackSize) Stack[Depth++] = v;
  }
  int Pop() { return Depth > 0 ? Stack[--Depth] : 0; }
};

// From just after a %t whose condition failed (else: just after a %e that ends a taken
// branch) to just after the %e or %; that belongs to the same conditional; nested ones are
// passed over whole.
size_t SkipBranch(const Text& cap, size_t i, bool toEndOnly) {
  int level = 0;
  while (i < cap.size()) {
    if (cap[i] != '%' || i + 1 >= cap.size()) {
      ++i;
      continue;
    }
    const char op = cap[i + 1];
    i += 2;
    if (op == '?') {
      ++level;
    } else if (op == ';') {
      if (level == 0) return i;
      --level;
    } else if (op == 'e' && level == 0 && !toEndOnly) {
      return i;
    }
  }
  return i;
}

// %[[:]flags][width[.precision]][doxX]: a number formatted as printf does.
size_t FormatNumber(const Text& cap, size_t i, Machine& m, Text& out) {
  char format[32] = "%";
  size_t n = 1;
  if (cap[i] == ':') ++i;
  while (i < cap.size() && n < sizeof format - 2 && strchr("-+# 0123456789.", cap[i]) != nullptr)
    format[n++] = cap[i++];
  if (i >= cap.size() || strchr("doxX", cap[i]) == nullptr) return i;
  if (n == 1 && cap[i] == 'd') {
    // The plain decimal of every cursor move, without printf's machinery.
    long long value = m.Pop();
    char digits[24];
    size_t at = sizeof digits;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
      digits[--at] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[--at] = '-';
    out.append(digits + at, sizeof digits - at);
    return i + 1;
  }
  format[n++] = cap[i];
  format[n] = '\0';
  char number[64];
  const int written = snprintf(number, sizeof number, format, m.Pop());
  if (written > 0) out.append(number, static_cast<size_t>(written) < sizeof number ? written : sizeof number - 1);
  return i + 1;
}

// The number of conversions (%d, %c ...) in a capability: where it names no parameter with
// %p, as termcap's strings do, its conversions take the parameters in order.
int Conversions(const Text& cap) {
  int n = 0;
  for (size_t i = 0; i + 1 < cap.size(); ++i) {
    if (cap[i] != '%') continue;
    size_t j = i + 1;
    if (cap[j] == '%') {
      i = j;
      continue;
    }
    while (j < cap.size() && strchr(":-+# 0123456789.", cap[j]) != nullptr) ++j;
    if (j < cap.size() && strchr("doxXcs", cap[j]) != nullptr) ++n;
    i = j;
  }
  return n < 9 ? n : 9;
}

}  // namespace

Text ExpandTerminfo(const Text& cap, const int* params, int count) {
  Machine m;
  for (int i = 0; i < count && i < 9; ++i) m.Params[i] = params[i];
  if (cap.find("%p") == Text::npos)
    for (int k = Conversions(cap); k-- > 0;) m.Push(m.Params[k]);
  Text out;
  size_t i = 0;
  while (i < cap.size()) {
    if (cap[i] != '%') {
      out += cap[i++];
      continue;
    }
    if (++i >= cap.size()) break;
    const char op = cap[i++];
    int a, b;
    switch (op) {
      case '%': out += '%'; break;
      case 'c': {
        // The terminal library never sends a NUL for %c: 0 goes out as 0200.
        const char ch = static_cast<char>(m.Pop());
        out += ch != '\0' ? ch : '\200';
        break;
      }
      case 's': m.Pop(); break;
      case 'l': m.Pop(); m.Push(0); break;
      case 'p':
        if (i < cap.size() && cap[i] >= '1' && cap[i] <= '9') m.Push(m.Params[cap[i] - '1']);
        if (i < cap.size()) ++i;
        break;
      case 'P':
      case 'g':
        if (i < cap.size()) {
          const char v = cap[i++];
          int* slot = v >= 'a' && v <= 'z' ? &m.Dynamic[v - 'a'] : v >= 'A' && v <= 'Z' ? &m.Static[v - 'A'] : nullptr;
          if (op == 'P') {
            const int value = m.Pop();
            if (slot != nullptr) *slot = value;
          } else {
            m.Push(slot != nullptr ? *slot : 0);
          }
        }
        break;
      case '\'':
        if (i < cap.size()) m.Push(static_cast<unsigned char>(cap[i++]));
        if (i < cap.size() && cap[i] == '\'') ++i;
        break;
      case '{': {
        int v = 0;
        while (i < cap.size() && cap[i] >= '0' && cap[i] <= '9') v = v * 10 + (cap[i++] - '0');
        if (i < cap.size() && cap[i] == '}') ++i;
        m.Push(v);
        break;
      }
      case 'i':
        if (!m.Incremented) {
          ++m.Params[0];
          ++m.Params[1];
          m.Incremented = true;
        }
        break;
      case '+': case '-': case '*': case '/': case 'm':
      case '&': case '|': case '^': case '=': case '<': case '>': case 'A': case 'O':
        b = m.Pop();
        a = m.Pop();
        switch (op) {
          case '+': m.Push(static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b))); break;
          case '-': m.Push(static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b))); break;
          case '*': m.Push(static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b))); break;
          // Division by 0 gives 0, as in the terminal library; so does the one overflow.
          case '/': m.Push(b == 0 || (b == -1 && a == INT_MIN) ? 0 : a / b); break;
          case 'm': m.Push(b == 0 || (b == -1 && a == INT_MIN) ? 0 : a % b); break;
          case '&': m.Push(a & b); break;
          case '|': m.Push(a | b); break;
          case '^': m.Push(a ^ b); break;
          case '=': m.Push(a == b); break;
          case '<': m.Push(a < b); break;
          case '>': m.Push(a > b); break;
          case 'A': m.Push(a && b); break;
          case 'O': m.Push(a || b); break;
        }
        break;
      case '!': m.Push(!m.Pop()); break;
      case '~': m.Push(~m.Pop()); break;
      case '?': case ';': break;
      case 't':
        if (m.Pop() == 0) i = SkipBranch(cap, i, false);
        break;
      case 'e': i = SkipBranch(cap, i, true); break;
      default:
        // A number's format: flags, width and precision, then d, o, x or X.
        i = FormatNumber(cap, i - 1, m, out);
        break;
    }
  }
  return out;
}
