// The DEFLATE decoder against zlib: streams of zlib's own deflate at every level and strategy
// come back whole, hand-made streams show each rule of acceptance, and damaged streams (cut
// short, a bit flipped, the wrong size asked for, bytes behind) are refused exactly when zlib's
// inflate refuses them.
#include "store/inflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/store/zlib_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Text of words from a small vocabulary, in lines: matches near and far, as in a manual.
Bytes SampleText(size_t size, unsigned seed = 1) {
  static const char* const words[] = {"the", "reader", "document", "shows", "a", "line", "of", "text", "on",
                                      "screen", "search", "finds", "word", "Ελληνικά", "中文", "and", "key"};
  std::mt19937 random(seed);
  Bytes text;
  size_t column = 0;
  while (text.size() < size) {
    const std::string word = words[random() % (sizeof words / sizeof words[0])];
    text.insert(text.end(), word.begin(), word.end());
    column += word.size() + 1;
    text.push_back(column > 70 ? '\n' : ' ');
    if (column > 70) column = 0;
  }
  text.resize(size);
  return text;
}

Bytes RandomBytes(size_t size, unsigned seed = 2) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Decodes with the decoder under test; empty and false when it refuses.
bool Inflate(const Bytes& stream, size_t outSize, Bytes& out) {
  out.assign(outSize, 0);
  return InflateRaw(stream.data(), stream.size(), out.data(), outSize);
}

// The decoder and zlib agree on the bytes as given: both refuse, or both accept with the same
// output.
void ExpectSameVerdictAsZlib(const Bytes& stream, size_t outSize, const std::string& what) {
  Bytes ours, zlibs;
  const bool accepted = Inflate(stream, outSize, ours);
  const bool zlibAccepted = ZlibInflateAccepts(stream.data(), stream.size(), outSize, zlibs);
  ASSERT_EQ(accepted, zlibAccepted) << what;
  if (accepted) {
    ASSERT_EQ(ours, zlibs) << what;
  }
}

TEST(InflateTest, ZlibStreamsComeBackWholeAtEveryLevelAndStrategy) {
  Bytes longRun(300000, 'a');
  Bytes runs;  // runs of each byte, and short repeats: the distance-1 and distance-2 copies
  for (int i = 0; i < 2000; ++i) runs.insert(runs.end(), static_cast<size_t>(1 + i % 300), static_cast<uint8_t>(i));
  Bytes farRepeat = RandomBytes(30000, 3);  // the same random block twice, 30000 bytes apart
  farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.end());
  const struct {
    const char* Name;
    Bytes Data;
  } inputs[] = {
      {"text", SampleText(200000)}, {"random bytes", RandomBytes(70000)}, {"a long run", longRun},
      {"runs", runs},               {"a far repeat", farRepeat},         {"empty", {}},
      {"one byte", {'x'}},
  };
  const struct {
    int Level, Strategy;
  } settings[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY},
                  {9, Z_DEFAULT_STRATEGY}, {6, Z_FILTERED},         {6, Z_HUFFMAN_ONLY},
                  {6, Z_RLE},              {6, Z_FIXED},            {9, Z_FIXED}};
  for (const auto& input : inputs) {
    for (const auto& setting : settings) {
      SCOPED_TRACE(testing::Message() << input.Name << ", level " << setting.Level << ", strategy " << setting.Strategy);
      const Bytes stream = ZlibRawDeflate(input.Data, setting.Level, setting.Strategy);
      Bytes out;
      ASSERT_TRUE(Inflate(stream, input.Data.size(), out));
      EXPECT_TRUE(out == input.Data);
    }
  }
}

TEST(InflateTest, SeveralMegabytesComeBackWhole) {
  Bytes data = SampleText(5 << 20, 7);
  const Bytes noise = RandomBytes(1 << 20, 8);
  data.insert(data.begin() + (2 << 20), noise.begin(), noise.end());
  for (int level : {1, 9}) {
    const Bytes stream = ZlibRawDeflate(data, level);
    Bytes out;
    ASSERT_TRUE(Inflate(stream, data.size(), out)) << "level " << level;
    EXPECT_TRUE(out == data) << "level " << level;
  }
}

// Bits of a hand-made stream: values lowest bit first, Huffman codes first bit first.
struct BitWriter {
  Bytes Out;
  int Used = 8;
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (Used == 8) {
        Out.push_back(0);
        Used = 0;
      }
      Out.back() |= static_cast<uint8_t>(((value >> i) & 1) << Used++);
    }
  }
  void PutCode(uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Put((code >> i) & 1, 1);
  }
  void Header(bool last, int type) {
    Put(last ? 1 : 0, 1);
    Put(static_cast<uint32_t>(type), 2);
  }
  // The fixed code of a literal or length symbol, and of a distance symbol.
  void Fixed(int symbol) {
    if (symbol < 144) PutCode(0x30 + symbol, 8);
    else if (symbol < 256) PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280) PutCode(symbol - 256, 7);
    else PutCode(0xC0 + symbol - 280, 8);
  }
  void FixedDistance(int symbol) { PutCode(static_cast<uint32_t>(symbol), 5); }
  void Stored(const Bytes& bytes, bool last, uint32_t complement) {
    Header(last, 0);
    Used = 8;  // to the next byte
    Put(static_cast<uint32_t>(bytes.size()), 16);
    Put(complement, 16);
    Out.insert(Out.end(), bytes.begin(), bytes.end());
  }
};

// The canonical codes of a set of code lengths, worked out here on their own.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  std::vector<uint32_t> codes(lengths.size());
  uint32_t code = 0;
  for (int length = 1; length <= 15; ++length, code <<= 1)
    for (size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == length) codes[s] = code++;
  return codes;
}

// One symbol of the code-length code and its extra bits.
struct LengthSymbol {
  int Symbol;
  uint32_t Extra;
  int ExtraBits;
};

// A dynamic block's header: the counts of literal and distance lengths, the code-length code's
// lengths (in symbol order) and the symbols sent with it.
void DynamicHeaderOf(BitWriter& w, bool last, int literalCount, int distanceCount, const std::vector<int>& lengthCode,
                     const std::vector<LengthSymbol>& sent) {
  w.Header(last, 2);
  w.Put(static_cast<uint32_t>(literalCount - 257), 5);
  w.Put(static_cast<uint32_t>(distanceCount - 1), 5);
  w.Put(19 - 4, 4);
  static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (int s : order) w.Put(static_cast<uint32_t>(lengthCode[s]), 3);
  const std::vector<uint32_t> codes = CanonicalCodes(lengthCode);
  for (const LengthSymbol& s : sent) {
    w.PutCode(codes[s.Symbol], lengthCode[s.Symbol]);
    w.Put(s.Extra, s.ExtraBits);
  }
}

// The same for the literal and distance lengths given, each sent as it is through a code-length
// code of 4 bits for each of the lengths 0 to 15 (or the code-length lengths given).
void DynamicHeader(BitWriter& w, bool last, const std::vector<int>& literals, const std::vector<int>& distances,
                   std::vector<int> lengthCode = {}) {
  if (lengthCode.empty()) {
    lengthCode.assign(19, 0);
    for (int s = 0; s < 16; ++s) lengthCode[s] = 4;
  }
  std::vector<LengthSymbol> sent;
  for (const std::vector<int>* set : {&literals, &distances})
    for (int length : *set) sent.push_back({length, 0, 0});
  DynamicHeaderOf(w, last, static_cast<int>(literals.size()), static_cast<int>(distances.size()), lengthCode, sent);
}

void PutSymbol(BitWriter& w, const std::vector<int>& lengths, int symbol) {
  w.PutCode(CanonicalCodes(lengths)[symbol], lengths[symbol]);
}

// Literal lengths where 'a', 'b', the end of block and length symbol 257 (3 bytes) have codes of
// two bits: a complete code.
std::vector<int> FourLiterals() {
  std::vector<int> lengths(258, 0);
  lengths['a'] = lengths['b'] = lengths[256] = lengths[257] = 2;
  return lengths;
}

TEST(InflateTest, HandMadeStreamsAreTakenOrRefusedAsZlibTakesThem) {
  struct Case {
    const char* Name;
    Bytes Stream;
    size_t OutSize;
    bool Accepted;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, const BitWriter& w, size_t outSize, bool accepted) {
    cases.push_back({name, w.Out, outSize, accepted});
  };
  {
    BitWriter w;
    w.Header(true, 1), w.Fixed('a'), w.Fixed(256);
    add("a fixed block", w, 1, true);
  }
  {
    BitWriter w;
    w.Header(true, 1), w.Fixed('a'), w.Fixed(257), w.FixedDistance(0), w.Fixed(256);
    add("a copy of distance 1 runs on the byte it writes", w, 4, true);
  }
  {
    BitWriter w;
    w.Header(true, 1), w.Fixed('a'), w.Fixed(257), w.FixedDistance(1), w.Fixed(256);
    add("a distance before the start of the output", w, 4, false);
  }
  for (int symbol : {286, 287}) {
    BitWriter w;
    w.Header(true, 1), w.Fixed('a'), w.Fixed(symbol), w.Fixed(256);
    add("fixed literal/length code 286 or 287", w, 1, false);
  }
  for (int symbol : {30, 31}) {
    BitWriter w;
    w.Header(true, 1), w.Fixed('a'), w.Fixed(257), w.FixedDistance(symbol), w.Fixed(256);
    add("fixed distance code 30 or 31", w, 4, false);
  }
  {
    // 32768 bytes stored, then a copy from the first of them: length 3 at distance 32768
    // (code 29 with all 13 extra bits set). zlib's deflate never writes one so far back.
    BitWriter w;
    const Bytes block = RandomBytes(32768, 5);
    w.Stored(block, false, 0xFFFF ^ 32768);
    w.Header(true, 1), w.Fixed(257), w.FixedDistance(29), w.Put(8191, 13), w.Fixed(256);
    add("a copy from 32768 bytes back", w, 32771, true);
    add("the same asking for a byte less", w, 32770, false);
  }
  {
    BitWriter w;
    w.Stored({'h', 'i'}, true, 0xFFFF ^ 2);
    add("a stored block", w, 2, true);
  }
  {
    BitWriter w;
    w.Stored({'h', 'i'}, true, 0xFFFF ^ 3);
    add("a stored block whose NLEN is not LEN's complement", w, 2, false);
  }
  {
    // LEN 65535 and the input's end, where NLEN's zero would be its complement.
    BitWriter w;
    w.Header(true, 0), w.Put(0, 5), w.Put(0xFFFF, 16);
    add("a stored block cut short after LEN", w, 65535, false);
  }
  {
    BitWriter w;
    w.Stored({}, false, 0xFFFF), w.Stored({}, true, 0xFFFF);
    add("two empty stored blocks", w, 0, true);
  }
  {
    BitWriter w;
    w.Stored({'h', 'i'}, false, 0xFFFF ^ 2);
    add("no final block", w, 2, false);
  }
  {
    BitWriter w;
    w.Header(true, 3);
    add("block type 3", w, 0, false);
  }
  {
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), {1});
    PutSymbol(w, FourLiterals(), 'a'), PutSymbol(w, FourLiterals(), 257), w.Put(0, 1), PutSymbol(w, FourLiterals(), 256);
    add("a distance code of a single one-bit code", w, 4, true);
  }
  {
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), {1});
    PutSymbol(w, FourLiterals(), 'a'), PutSymbol(w, FourLiterals(), 257), w.Put(1, 1), PutSymbol(w, FourLiterals(), 256);
    add("the unused half of a single distance code", w, 4, false);
  }
  {
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), {0});
    PutSymbol(w, FourLiterals(), 'b'), PutSymbol(w, FourLiterals(), 256);
    add("no distance codes in a block of literals", w, 1, true);
  }
  {
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), {1, 1, 2});
    PutSymbol(w, FourLiterals(), 'a'), PutSymbol(w, FourLiterals(), 256);
    add("an over-subscribed distance code", w, 1, false);
  }
  {
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), {2, 2});
    PutSymbol(w, FourLiterals(), 'a'), PutSymbol(w, FourLiterals(), 256);
    add("an incomplete distance code of two codes", w, 1, false);
  }
  {
    std::vector<int> literals(257, 0);
    literals[256] = 1;
    BitWriter w;
    DynamicHeader(w, true, literals, {0});
    w.Put(0, 1);
    add("a literal code of the end of block alone", w, 0, true);
  }
  {
    std::vector<int> literals = FourLiterals();
    literals['c'] = 2;
    BitWriter w;
    DynamicHeader(w, true, literals, {1});
    PutSymbol(w, literals, 'b'), PutSymbol(w, literals, 256);
    add("an over-subscribed literal code", w, 1, false);
  }
  {
    std::vector<int> literals = FourLiterals();
    literals['b'] = 3;
    BitWriter w;
    DynamicHeader(w, true, literals, {1});
    PutSymbol(w, literals, 'a'), PutSymbol(w, literals, 256);
    add("an incomplete literal code", w, 1, false);
  }
  {
    std::vector<int> literals = FourLiterals();
    literals[256] = 0, literals['c'] = 2;
    BitWriter w;
    DynamicHeader(w, true, literals, {1});
    PutSymbol(w, literals, 'a');
    add("a literal code without an end of block", w, 1, false);
  }
  {
    // Lengths 0 to 14 of four bits each: a sixteenth of the code is left over.
    std::vector<int> lengthCode(19, 0);
    for (int s = 0; s < 15; ++s) lengthCode[s] = 4;
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), {1}, lengthCode);
    PutSymbol(w, FourLiterals(), 'a'), PutSymbol(w, FourLiterals(), 256);
    add("an incomplete code-length code", w, 1, false);
  }
  {
    std::vector<int> literals = FourLiterals();
    literals.resize(287, 0);
    BitWriter w;
    DynamicHeader(w, true, literals, {1});
    PutSymbol(w, literals, 'a'), PutSymbol(w, literals, 256);
    add("287 literal/length codes", w, 1, false);
  }
  {
    std::vector<int> distances(31, 0);
    distances[0] = 1;
    BitWriter w;
    DynamicHeader(w, true, FourLiterals(), distances);
    PutSymbol(w, FourLiterals(), 'a'), PutSymbol(w, FourLiterals(), 256);
    add("31 distance codes", w, 1, false);
  }
  {
    // Lengths sent with runs: 97 zeros, 'a' of 3 bits and the previous length three times more
    // ('b' to 'd'), 155 zeros, then 2 bits for the end of block and length symbol 257, and one
    // distance of one bit.
    const std::vector<int> lengthCode = {0, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3};
    const std::vector<LengthSymbol> runs = {{18, 86, 7}, {3, 0, 0},   {16, 0, 2}, {18, 127, 7}, {17, 7, 3},
                                            {17, 4, 3},  {2, 0, 0},   {2, 0, 0},  {1, 0, 0}};
    std::vector<int> literals(258, 0);
    literals['a'] = literals['b'] = literals['c'] = literals['d'] = 3;
    literals[256] = literals[257] = 2;
    {
      BitWriter w;
      DynamicHeaderOf(w, true, 258, 1, lengthCode, runs);
      PutSymbol(w, literals, 'a'), PutSymbol(w, literals, 'd'), PutSymbol(w, literals, 256);
      add("code lengths sent in runs", w, 2, true);
    }
    {
      std::vector<LengthSymbol> first = runs;
      first.insert(first.begin(), {16, 0, 2});
      first[1].Extra -= 3;
      BitWriter w;
      DynamicHeaderOf(w, true, 258, 1, lengthCode, first);
      PutSymbol(w, literals, 'a'), PutSymbol(w, literals, 'd'), PutSymbol(w, literals, 256);
      add("a repeat with nothing to repeat", w, 2, false);
    }
    {
      std::vector<LengthSymbol> past = runs;
      past.back() = {18, 0, 7};
      BitWriter w;
      DynamicHeaderOf(w, true, 258, 1, lengthCode, past);
      PutSymbol(w, literals, 'a'), PutSymbol(w, literals, 'd'), PutSymbol(w, literals, 256);
      add("a run of zeros past the last length", w, 2, false);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes ours, zlibs;
    EXPECT_EQ(Inflate(c.Stream, c.OutSize, ours), c.Accepted);
    EXPECT_EQ(ZlibInflateAccepts(c.Stream.data(), c.Stream.size(), c.OutSize, zlibs), c.Accepted)
        << "zlib differs from the case's expectation";
    if (c.Accepted) {
      EXPECT_EQ(ours, zlibs);
    }
  }
}

// Small streams of each kind of block, damaged every way a byte or bit at a time.
std::vector<Bytes> SmallStreams() {
  const Bytes text = SampleText(600, 11);
  return {ZlibRawDeflate(text, 9), ZlibRawDeflate(text, 6, Z_FIXED), ZlibRawDeflate(text, 0),
          ZlibRawDeflate(Bytes(200, 'z'), 9, Z_RLE)};
}

TEST(InflateTest, AStreamCutShortAnywhereIsRefused) {
  const Bytes text = SampleText(600, 11);
  for (const Bytes& stream : SmallStreams()) {
    for (size_t size = 0; size < stream.size(); ++size) {
      const Bytes cut(stream.begin(), stream.begin() + static_cast<long>(size));
      Bytes out;
      EXPECT_FALSE(Inflate(cut, text.size(), out)) << "cut to " << size << " of " << stream.size();
    }
  }
}

TEST(InflateTest, AFlippedBitGivesZlibsVerdict) {
  const Bytes text = SampleText(600, 11);
  int refused = 0, taken = 0;
  for (const Bytes& stream : SmallStreams()) {
    for (size_t bit = 0; bit < stream.size() * 8; ++bit) {
      Bytes flipped = stream;
      flipped[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
      ExpectSameVerdictAsZlib(flipped, text.size(), "bit " + std::to_string(bit));
      Bytes out;
      (Inflate(flipped, text.size(), out) ? taken : refused)++;
    }
  }
  // Both verdicts occur: stored bytes and padding bits flip harmlessly, codes do not.
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

TEST(InflateTest, TheWrongSizeOrBytesBehindAreRefused) {
  const Bytes text = SampleText(5000, 12);
  for (int level : {0, 9}) {
    const Bytes stream = ZlibRawDeflate(text, level);
    Bytes out;
    EXPECT_TRUE(Inflate(stream, text.size(), out)) << level;
    EXPECT_FALSE(Inflate(stream, text.size() - 1, out)) << "a byte short, level " << level;
    EXPECT_FALSE(Inflate(stream, text.size() + 1, out)) << "a byte long, level " << level;
    for (const Bytes& behind : {Bytes{0}, Bytes{0x55, 0xAA}}) {
      Bytes longer = stream;
      longer.insert(longer.end(), behind.begin(), behind.end());
      EXPECT_FALSE(Inflate(longer, text.size(), out)) << behind.size() << " bytes behind, level " << level;
      ExpectSameVerdictAsZlib(longer, text.size(), "bytes behind");
    }
  }
}

// The decoder writes only its output and reads only its input: the bytes around both are
// watched, for streams taken and refused.
TEST(InflateTest, NothingOutsideTheBuffersIsTouched) {
  const Bytes text = SampleText(3000, 13);
  const Bytes stream = ZlibRawDeflate(text, 9);
  for (size_t outSize : {text.size() - 100, text.size(), text.size() + 100}) {
    Bytes room(outSize + 64, 0xEE);
    InflateRaw(stream.data(), stream.size(), room.data() + 32, outSize);
    for (size_t i = 0; i < 32; ++i) {
      ASSERT_EQ(room[i], 0xEE) << "before, size " << outSize;
      ASSERT_EQ(room[32 + outSize + i], 0xEE) << "after, size " << outSize;
    }
  }
  // The input lies at the end of its own allocation, so that a read past it is one the
  // address sanitizer sees.
  for (size_t size = 1; size <= stream.size(); size += 7) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size]);
    std::copy(stream.begin(), stream.begin() + static_cast<long>(size), exact.get());
    Bytes out(text.size());
    InflateRaw(exact.get(), size, out.data(), out.size());
  }
}

}  // namespace
