// Decoding the terminal's bytes into keys, mouse reports and typed characters.
#include "terminal/terminal_input.h"

#include "terminal/terminal_keys.h"
#include "text/utf8.h"

namespace {

// Sequences tried for every terminal: a terminal description may lack keys that the terminal
// sends all the same (vt100 has no Home, End, PgUp or PgDn; screen's Home is not xterm's).
const struct {
  const char* Bytes;
  int Code;
} KnownSequences[] = {
    // xterm and most others, normal and application cursor mode.
    {"\033[A", KeyUp},     {"\033[B", KeyDown},    {"\033[C", KeyRight},   {"\033[D", KeyLeft},
    {"\033OA", KeyUp},     {"\033OB", KeyDown},    {"\033OC", KeyRight},   {"\033OD", KeyLeft},
    {"\033[H", KeyHome},   {"\033[F", KeyEnd},     {"\033OH", KeyHome},    {"\033OF", KeyEnd},
    {"\033OM", 13},
    // VT220 editing keys, which rxvt and the linux console share.
    {"\033[1~", KeyHome},  {"\033[4~", KeyEnd},    {"\033[2~", KeyIns},    {"\033[3~", KeyDel},
    {"\033[5~", KeyPgUp},  {"\033[6~", KeyPgDn},
    // rxvt's Home and End.
    {"\033[7~", KeyHome},  {"\033[8~", KeyEnd},
    // Function keys: xterm's F1 to F4, VT220's and rxvt's F1 to F10, the linux console's F1
    // to F5.
    {"\033OP", KeyF1},     {"\033OQ", KeyF1 + 1},  {"\033OR", KeyF1 + 2},  {"\033OS", KeyF1 + 3},
    {"\033[11~", KeyF1},   {"\033[12~", KeyF1 + 1}, {"\033[13~", KeyF1 + 2}, {"\033[14~", KeyF1 + 3},
    {"\033[15~", KeyF1 + 4}, {"\033[17~", KeyF1 + 5}, {"\033[18~", KeyF1 + 6}, {"\033[19~", KeyF1 + 7},
    {"\033[20~", KeyF1 + 8}, {"\033[21~", KeyF10},
    {"\033[[A", KeyF1},    {"\033[[B", KeyF1 + 1}, {"\033[[C", KeyF1 + 2}, {"\033[[D", KeyF1 + 3},
    {"\033[[E", KeyF1 + 4},
};

bool StartsWith(const uint8_t* bytes, size_t n, const Text& s) {
  if (n < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (bytes[i] != static_cast<uint8_t>(s[i])) return false;
  return true;
}

// Whether the n bytes are the start of s, and s is longer.
bool IsStartOf(const uint8_t* bytes, size_t n, const Text& s) {
  if (s.size() <= n) return false;
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != static_cast<uint8_t>(s[i])) return false;
  return true;
}

// One character: its length, 0 when more bytes are needed, and -1 for an invalid byte.
int DecodeCharacter(bool utf8, const uint8_t* bytes, size_t n, char32_t& ch) {
  if (!utf8 || bytes[0] < 0x80) {
    ch = bytes[0];  // without UTF-8, an 8-bit character is taken as Latin-1
    return 1;
  }
  const Utf8Read read = ReadUtf8(reinterpret_cast<const char*>(bytes), n);
  if (read.Step == Utf8Step::More) return 0;
  if (read.Step == Utf8Step::Invalid) return -1;
  ch = read.Char;
  return static_cast<int>(read.Length);
}

// An SGR (1006) mouse report "ESC [ < b ; x ; y M" (or m for a release). Returns its length,
// 0 when it may go on, -1 when it is not one.
int DecodeSgrMouse(const uint8_t* bytes, size_t n, MouseReport& report) {
  int numbers[3] = {0, 0, 0};
  int count = 0;
  bool digits = false;
  for (size_t i = 3; i < n; ++i) {
    const uint8_t b = bytes[i];
    if (b >= '0' && b <= '9') {
      if (numbers[count] < 100000) numbers[count] = numbers[count] * 10 + (b - '0');
      digits = true;
    } else if (b == ';' && count < 2 && digits) {
      ++count;
      digits = false;
    } else if ((b == 'M' || b == 'm') && count == 2 && digits) {
      const int code = numbers[0];
      report.Col = numbers[1];
      report.Row = numbers[2];
      if (code & 64) {
        report.Button = 64 + (code & 1);
        report.Press = b == 'M';
      } else if (code & 32) {
        report.Button = -1;  // motion, with or without a button held
        report.Press = false;
      } else {
        report.Button = code & 3;
        report.Press = b == 'M';
      }
      return static_cast<int>(i + 1);
    } else {
      return -1;
    }
  }
  return 0;
}

// An X10 report "ESC [ M" and three bytes, each 32 more than its value.
void DecodeX10Mouse(const uint8_t* bytes, MouseReport& report) {
  const int code = bytes[3] - 32;
  report.Col = bytes[4] - 32;
  report.Row = bytes[5] - 32;
  if (code & 64) {
    report.Button = 64 + (code & 1);
    report.Press = true;
  } else if (code & 32) {
    report.Button = -1;
    report.Press = false;
  } else if ((code & 3) == 3) {
    report.Button = 3;
    report.Press = false;
  } else {
    report.Button = code & 3;
    report.Press = true;
  }
}

// The length of a control sequence that no table knows, so that its bytes never read as
// typed keys: CSI ends at its first byte from '@' to '~', SS3 after one byte. 0 when it may go
// on.
size_t SkipSequence(const uint8_t* bytes, size_t n, bool timedOut) {
  if (bytes[1] == 'O') return n >= 3 ? 3 : (timedOut ? n : 0);
  size_t i = 2;
  // The linux console's function keys put a second '[' before their letter.
  if (n > 2 && bytes[2] == '[') return n >= 4 ? 4 : (timedOut ? n : 0);
  for (; i < n; ++i)
    if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) return i + 1;
  return timedOut ? n : 0;
}

size_t DecodeEscape(const List<KeySequence>& keys, bool utf8, const uint8_t* bytes, size_t n, bool timedOut,
                    InputEvent& event) {
  if (n == 1) {
    if (!timedOut) return 0;
    event.Type = InputEvent::Key;
    event.Keyed = KeyEvent{27, false};
    return 1;
  }
  if (bytes[1] == '[' && n >= 3 && bytes[2] == '<') {
    const int length = DecodeSgrMouse(bytes, n, event.Report);
    if (length > 0) {
      event.Type = InputEvent::Mouse;
      return static_cast<size_t>(length);
    }
    if (length == 0 && !timedOut) return 0;
    return SkipSequence(bytes, n, timedOut);
  }
  if (bytes[1] == '[' && n >= 3 && bytes[2] == 'M') {
    if (n < 6) return timedOut ? n : 0;
    DecodeX10Mouse(bytes, event.Report);
    event.Type = InputEvent::Mouse;
    return 6;
  }
  size_t longest = 0;
  bool longer = false;
  for (const KeySequence& k : keys) {
    if (k.Bytes.size() > longest && StartsWith(bytes, n, k.Bytes)) {
      longest = k.Bytes.size();
      event.Type = InputEvent::Key;
      event.Keyed = KeyEvent{static_cast<uint8_t>(k.Code), false};
    }
    if (IsStartOf(bytes, n, k.Bytes)) longer = true;
  }
  if (longer && !timedOut) {
    event.Type = InputEvent::Nothing;
    return 0;
  }
  if (longest > 0) return longest;
  if (bytes[1] == '[' || (bytes[1] == 'O' && n >= 3)) return SkipSequence(bytes, n, timedOut);
  if (bytes[1] == 27) {
    // Esc, and a second Esc that starts anew.
    event.Type = InputEvent::Key;
    event.Keyed = KeyEvent{27, false};
    return 1;
  }
  // Alt with a character: Esc and the character at once.
  char32_t ch = 0;
  const int length = DecodeCharacter(utf8, bytes + 1, n - 1, ch);
  if (length == 0) return timedOut ? n : 0;
  if (length < 0) return 2;
  const int code = AltKeyCode(ch);
  if (code != NoKey) {
    event.Type = InputEvent::Key;
    event.Keyed = KeyEvent{static_cast<uint8_t>(code), false};
  }
  return 1 + static_cast<size_t>(length);
}

}  // namespace

List<KeySequence> KeySequencesFor(const TerminalCaps& caps) {
  List<KeySequence> keys;
  for (int i = 0; i < KeyCapCount; ++i)
    if (caps.Keys[i].size() > 1) keys.push_back(KeySequence{caps.Keys[i], KeyCaps[i].Code});
  for (const auto& k : KnownSequences) keys.push_back(KeySequence{k.Bytes, k.Code});
  return keys;
}

size_t DecodeInput(const List<KeySequence>& keys, bool utf8, const uint8_t* bytes, size_t n, bool timedOut,
                   InputEvent& event) {
  event = InputEvent();
  if (n == 0) return 0;
  if (bytes[0] == 27) return DecodeEscape(keys, utf8, bytes, n, timedOut, event);
  char32_t ch = 0;
  const int length = DecodeCharacter(utf8, bytes, n, ch);
  if (length == 0) return timedOut ? n : 0;
  if (length < 0) return 1;
  KeyEvent e;
  if (TypedKeyEvent(ch, e)) {
    event.Type = InputEvent::Key;
    event.Keyed = e;
  }
  return static_cast<size_t>(length);
}
