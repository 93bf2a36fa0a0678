// The input decoder: what terminals send, grouped by terminal family, as PC key events and
// mouse reports; sequences split across reads; Esc told from Alt by the time-out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"
#include "terminal/terminal_input.h"
#include "text/glyphs.h"

namespace {

// Every event the bytes give, as text: "k200" a key, "t97" typed text ("t63/20AC" a character
// the code page lacks, typed as '?'), "m0+10,5" a mouse report (button, press + or release -,
// column, row). With timedOut the bytes are all there
// is; else what waits for more is left out.
std::string Decode(const List<KeySequence>& keys, const std::string& bytes, bool utf8 = true,
                   bool timedOut = true) {
  std::string events;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t at = 0;
  while (at < bytes.size()) {
    InputEvent e;
    const size_t used = DecodeInput(keys, utf8, data + at, bytes.size() - at, timedOut, e);
    if (used == 0) break;
    EXPECT_LE(used, bytes.size() - at);
    at += used;
    if (!events.empty() && e.Type != InputEvent::Nothing) events += ' ';
    if (e.Type == InputEvent::Key) events += (e.Keyed.IsText ? "t" : "k") + std::to_string(e.Keyed.Code);
    if (e.Type == InputEvent::Key && IsTypedBeyondCp437(e.Keyed)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "/%04X", static_cast<unsigned>(e.Keyed.Char));
      events += hex;
    } else if (e.Type == InputEvent::Key && e.Keyed.IsText) {
      // A typed character of the code page carries the character its byte shows.
      EXPECT_EQ(static_cast<uint32_t>(e.Keyed.Char), static_cast<uint32_t>(Cp437ToUnicode[e.Keyed.Code])) << bytes;
    }
    if (e.Type == InputEvent::Mouse)
      events += "m" + std::to_string(e.Report.Button) + (e.Report.Press ? "+" : "-") + std::to_string(e.Report.Col) +
                "," + std::to_string(e.Report.Row);
  }
  return events;
}

struct Case {
  const char* Bytes;
  const char* Events;
};

void ExpectDecodes(const List<KeySequence>& keys, const std::vector<Case>& cases, bool utf8 = true) {
  for (const Case& c : cases) EXPECT_EQ(Decode(keys, c.Bytes, utf8), c.Events) << "bytes \"" << c.Bytes << "\"";
}

// A terminal whose description has no keys: only the known sequences count.
const List<KeySequence> Known = KeySequencesFor(TerminalCaps());

TEST(InputDecoder, KnownSequencesOfEachTerminalFamily) {
  ExpectDecodes(Known, {
      // xterm, normal and application cursor mode; Home and End both ways.
      {"\033[A\033[B\033[C\033[D", "k200 k208 k205 k203"},
      {"\033OA\033OB\033OC\033OD", "k200 k208 k205 k203"},
      {"\033[H\033[F\033OH\033OF", "k199 k207 k199 k207"},
      {"\033OP\033OQ\033OR\033OS", "k187 k188 k189 k190"},
      {"\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~", "k191 k192 k193 k194 k195 k196"},
      {"\033OM", "k13"},
      // VT220: the editing keypad, and its F1 to F4.
      {"\033[1~\033[4~\033[2~\033[3~\033[5~\033[6~", "k199 k207 k210 k211 k201 k209"},
      {"\033[11~\033[12~\033[13~\033[14~", "k187 k188 k189 k190"},
      // rxvt's Home and End.
      {"\033[7~\033[8~", "k199 k207"},
      // The linux console's F1 to F5.
      {"\033[[A\033[[B\033[[C\033[[D\033[[E", "k187 k188 k189 k190 k191"},
      // Modified and unknown keys are skipped whole: none of their bytes reads as typing.
      {"\033[1;5A\033[1;2Bx", "t120"},
      {"\033[24~\033[23;2~\033[200~y", "t121"},
      {"\033OX\033[[Zz", "t122"},
  });
}

TEST(InputDecoder, TheDescriptionsOwnKeysComeFirst) {
  TerminalCaps caps;
  caps.Keys[0] = "\033[X";   // kcuu1: an Up of its own
  caps.Keys[4] = "\033[1~";  // khome, as the known sequences have it too
  caps.Keys[26] = "\033Ok";  // kent
  const List<KeySequence> keys = KeySequencesFor(caps);
  ExpectDecodes(keys, {{"\033[X\033[1~\033Ok\033[A", "k200 k199 k13 k200"}});
}

TEST(InputDecoder, MouseReportsSgrAndX10) {
  ExpectDecodes(Known, {
      // SGR (1006): button; column; row, M a press, m a release; 32 motion; 64 the wheel.
      {"\033[<0;10;5M\033[<0;10;5m", "m0+10,5 m0-10,5"},
      {"\033[<2;80;25M\033[<2;80;25m", "m2+80,25 m2-80,25"},
      {"\033[<1;3;4M", "m1+3,4"},
      {"\033[<64;1;1M\033[<65;1;1M", "m64+1,1 m65+1,1"},
      {"\033[<35;40;12M\033[<32;41;12M", "m-1-40,12 m-1-41,12"},
      {"\033[<4;10;5M", "m0+10,5"},  // with Shift: the button all the same
      {"\033[<8;300;400M", "m0+300,400"},  // with Meta, far beyond the grid
      // X10: three bytes, each 32 more; 3 a release of whichever button.
      {"\033[M *%\033[M#*%", "m0+10,5 m3-10,5"},
      {"\033[M\"!!", "m2+1,1"},
      {"\033[M`!!\033[Ma!!", "m64+1,1 m65+1,1"},
      {"\033[MC0(", "m-1-16,8"},
      // Broken reports end as unknown sequences: nothing is read as typing.
      {"\033[<0;10M\033[<0;;5Mq", "t113"},
  });
}

TEST(InputDecoder, EscAloneAltWithALetterAndTyping) {
  ExpectDecodes(Known, {
      {"\033", "k27"},
      {"\033\033", "k27 k27"},
      {"\033p\033P\033d", "k153 k153 k160"},
      {"\0331\033[", ""},  // Alt with another key, a lone CSI at the end: nothing
      {"\033O", "k152"},  // Alt-O, once nothing follows
      {"a\r\n\x7f\b\t", "t97 k13 k13 k8 k8 k9"},
      {"\x01\x1a", "k1 k26"},
      {"é☺⌂ \xc2\xa0", "t130 t1 t127 t32 t255"},
      // No code page byte: '?' with the character beside it, wide ones and emoji alike.
      {"€x", "t63/20AC t120"},
      {"中😀한", "t63/4E2D t63/1F600 t63/D55C"},
      {"?", "t63"},
      {"\xc2\x85", ""},  // a C1 control types nothing
      // Broken UTF-8 is dropped byte by byte, never read past the end.
      {"\xff\x80\xc3(\xe2\x98", "t40"},
      {"\xed\xa0\x80z", "t122"},  // an encoded surrogate is no character
  });
  // Without UTF-8 an 8-bit character is Latin-1.
  ExpectDecodes(Known, {{"\xe9\xc7\xa0", "t130 t128 t255"}}, false);
}

TEST(InputDecoder, APartOfASequenceWaitsForTheRest) {
  // Until the time-out, the start of a sequence waits: nothing of it is taken.
  for (const char* part : {"\033", "\033[", "\033[1", "\033[1;5", "\033O", "\033[<0;10", "\033[M", "\033[M !", "\xe2\x98"})
    EXPECT_EQ(Decode(Known, part, true, false), "") << part;
  // The rest arriving later completes it.
  const std::string whole = "\033[<0;10;5M\033[6~";
  for (size_t split = 1; split < whole.size(); ++split) {
    std::string events;
    std::string pending = whole.substr(0, split);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(pending.data());
    size_t at = 0;
    for (;;) {
      InputEvent e;
      const size_t used = DecodeInput(Known, true, data + at, pending.size() - at, false, e);
      if (used == 0) break;
      at += used;
      events += e.Type == InputEvent::Mouse ? "m" : e.Type == InputEvent::Key ? "k" : "";
    }
    pending = pending.substr(at) + whole.substr(split);
    data = reinterpret_cast<const uint8_t*>(pending.data());
    at = 0;
    while (at < pending.size()) {
      InputEvent e;
      const size_t used = DecodeInput(Known, true, data + at, pending.size() - at, false, e);
      if (used == 0) break;
      at += used;
      events += e.Type == InputEvent::Mouse ? "m" : e.Type == InputEvent::Key ? "k" : "";
    }
    EXPECT_EQ(events, "mk") << "split at " << split;
  }
}

TEST(InputDecoder, AnyBytesDecodeWithinBounds) {
  // Every two-byte and Esc-led three-byte input ends in whole events, each taking at least
  // one byte and none past the end (the sanitizers watch the reads).
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      for (const std::string& bytes : {std::string{char(a), char(b)}, std::string{'\033', char(a), char(b)}}) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t at = 0;
        while (at < bytes.size()) {
          InputEvent e;
          const size_t used = DecodeInput(Known, true, data + at, bytes.size() - at, true, e);
          ASSERT_GT(used, 0u);
          ASSERT_LE(used, bytes.size() - at);
          at += used;
        }
      }
    }
}

}  // namespace
