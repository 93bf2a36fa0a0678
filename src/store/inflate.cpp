// Raw DEFLATE decoding: a 64-bit bit buffer, and Huffman codes looked up by their first bits in
// one table each (10 bits for literals and lengths, 8 for distances), with the rare longer codes
// decoded code length by code length. The acceptance follows zlib's inflate, which the tests
// and the fuzz target compare it with.
#include "store/inflate.h"

#include <string.h>

namespace {

constexpr int MaxCodeBits = 15;
constexpr int LiteralRootBits = 10;
constexpr int DistanceRootBits = 8;
constexpr int MaxLiteralSymbols = 288;  // 286 and 287 have fixed codes but mean nothing
constexpr int MaxDistanceSymbols = 32;  // so have distances 30 and 31
constexpr int EndOfBlock = 256;

// A table entry: the code's length in bits (0 for a code longer than the table's root, decoded
// the slow way), what it means, and for a length or distance its base and extra bits:
//   Value << 16 | (Kind | ExtraBits) << 8 | CodeBits
constexpr uint32_t KindLiteral = 0x10, KindEnd = 0x20, KindInvalid = 0x40, KindLong = 0x80;
constexpr uint32_t ExtraMask = 0x0F;
inline uint32_t CodeBitsOf(uint32_t entry) { return entry & 0xFF; }
inline uint32_t KindOf(uint32_t entry) { return (entry >> 8) & 0xF0; }
inline uint32_t ExtraOf(uint32_t entry) { return (entry >> 8) & ExtraMask; }
inline uint32_t ValueOf(uint32_t entry) { return entry >> 16; }

constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                       193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

inline uint32_t Entry(uint32_t value, uint32_t kindAndExtra, uint32_t codeBits) {
  return value << 16 | kindAndExtra << 8 | codeBits;
}
uint32_t LiteralEntry(int symbol, uint32_t codeBits) {
  if (symbol < EndOfBlock) return Entry(static_cast<uint32_t>(symbol), KindLiteral, codeBits);
  if (symbol == EndOfBlock) return Entry(0, KindEnd, codeBits);
  if (symbol > 285) return Entry(0, KindInvalid, codeBits);
  return Entry(LengthBase[symbol - 257], LengthExtra[symbol - 257], codeBits);
}
uint32_t DistanceEntry(int symbol, uint32_t codeBits) {
  if (symbol >= 30) return Entry(0, KindInvalid, codeBits);
  return Entry(DistanceBase[symbol], DistanceExtra[symbol], codeBits);
}

// One Huffman code: the root table, and for codes longer than the root, the counts of codes of
// each length and the symbols in code order, which the slow decoding walks.
template <int RootBits, int Symbols>
struct HuffmanCode {
  uint32_t Root[1 << RootBits];
  uint16_t Counts[MaxCodeBits + 1];
  uint16_t Sorted[Symbols];
};

// Which incomplete codes are taken, as zlib takes them: none for the code-length code; for the
// literals and distances, a code of a single symbol of one bit, whose other bit is invalid; and
// for the distances, no code at all (a block of literals only).
enum class CodeKind { CodeLengths, Literals, Distances };

// Builds the code of lengths[0, count); false when it is over-subscribed, or incomplete where
// zlib refuses that.
template <int RootBits, int Symbols>
bool BuildCode(HuffmanCode<RootBits, Symbols>& code, const uint8_t* lengths, int count, CodeKind kind) {
  for (int i = 0; i <= MaxCodeBits; ++i) code.Counts[i] = 0;
  for (int s = 0; s < count; ++s) ++code.Counts[lengths[s]];
  code.Counts[0] = 0;
  int longest = 0;
  int left = 1;  // codes of the current length still free
  for (int length = 1; length <= MaxCodeBits; ++length) {
    left = left * 2 - code.Counts[length];
    if (left < 0) return false;
    if (code.Counts[length] != 0) longest = length;
  }
  if (longest == 0 && kind == CodeKind::Distances) left = 0;  // nothing to decode, nothing wrong
  if (left > 0 && (kind == CodeKind::CodeLengths || longest != 1)) return false;

  int offsets[MaxCodeBits + 2];
  offsets[1] = 0;
  for (int length = 1; length <= MaxCodeBits; ++length) offsets[length + 1] = offsets[length] + code.Counts[length];
  for (int s = 0; s < count; ++s)
    if (lengths[s] != 0) code.Sorted[offsets[lengths[s]]++] = static_cast<uint16_t>(s);

  for (uint32_t& entry : code.Root) entry = Entry(0, KindInvalid, 1);
  // Canonical codes in order, each written reversed (DEFLATE sends a code's first bit lowest)
  // into every root entry whose low bits it is.
  uint32_t next = 0;
  int at = 0;
  for (int length = 1; length <= MaxCodeBits; ++length, next <<= 1) {
    for (int i = 0; i < code.Counts[length]; ++i, ++next, ++at) {
      uint32_t reversed = 0;
      for (int b = 0; b < length; ++b) reversed |= ((next >> b) & 1) << (length - 1 - b);
      const int symbol = code.Sorted[at];
      if (length <= RootBits) {
        const uint32_t entry = kind == CodeKind::Distances ? DistanceEntry(symbol, length)
                               : kind == CodeKind::Literals ? LiteralEntry(symbol, length)
                                                            : Entry(static_cast<uint32_t>(symbol), 0, length);
        for (uint32_t fill = reversed; fill < (1u << RootBits); fill += 1u << length) code.Root[fill] = entry;
      } else {
        code.Root[reversed & ((1u << RootBits) - 1)] = Entry(0, KindLong, 0);
      }
    }
  }
  return true;
}

struct BitReader {
  const uint8_t* In;
  size_t Size;
  size_t Next;     // bytes taken into the buffer; past Size once zeros stand in for missing bytes
  uint64_t Bits;   // Count bits to use, lowest first; any bits above them are the next byte's
  uint32_t Count;

  // Fills the buffer to at least 56 bits. Past the end it fills with zeros, so that a code is
  // looked up on whatever bits there are; false once a bit past the end has been used.
  bool Refill() {
    if (Count >= 56) return true;
    if (Next <= Size && Size - Next >= 8) {
      uint64_t word = 0;
      for (int i = 7; i >= 0; --i) word = word << 8 | In[Next + i];
      Bits |= word << Count;
      Next += (63 - Count) >> 3;
      Count |= 56;
      return true;
    }
    if (Overran()) return false;
    for (; Count < 56; Count += 8, ++Next) Bits |= static_cast<uint64_t>(Next < Size ? In[Next] : 0) << Count;
    return true;
  }
  uint32_t Peek(uint32_t n) const { return static_cast<uint32_t>(Bits & ((uint64_t(1) << n) - 1)); }
  void Drop(uint32_t n) {
    Bits >>= n;
    Count -= n;
  }
  uint32_t Take(uint32_t n) {
    const uint32_t v = Peek(n);
    Drop(n);
    return v;
  }
  // Bits used so far beyond the input's end; 0 while within it.
  bool Overran() const { return Next > Size && (Next - Size) * 8 > Count; }
};

// Decodes one symbol's entry. A code longer than the root is read bit by bit through the
// counts; the buffer holds at least 15 bits.
template <int RootBits, int Symbols>
uint32_t DecodeEntry(const HuffmanCode<RootBits, Symbols>& code, BitReader& bits, CodeKind kind) {
  const uint32_t entry = code.Root[bits.Peek(RootBits)];
  if (KindOf(entry) != KindLong) {
    bits.Drop(CodeBitsOf(entry));
    return entry;
  }
  int first = 0, index = 0, value = 0;
  const uint32_t peeked = bits.Peek(MaxCodeBits);
  for (int length = 1; length <= MaxCodeBits; ++length) {
    value |= static_cast<int>((peeked >> (length - 1)) & 1);
    const int count = code.Counts[length];
    if (value - first < count) {
      bits.Drop(static_cast<uint32_t>(length));
      const int symbol = code.Sorted[index + value - first];
      return kind == CodeKind::Distances ? DistanceEntry(symbol, 0) : LiteralEntry(symbol, 0);
    }
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return Entry(0, KindInvalid, 0);  // not reached for a code that was built
}

struct Tables {
  HuffmanCode<LiteralRootBits, MaxLiteralSymbols> Literals;
  HuffmanCode<DistanceRootBits, MaxDistanceSymbols> Distances;
  bool HoldFixed;  // the fixed codes are built and may be used again
};

void BuildFixedCodes(Tables& tables) {
  uint8_t lengths[MaxLiteralSymbols];
  for (int s = 0; s < MaxLiteralSymbols; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  BuildCode(tables.Literals, lengths, MaxLiteralSymbols, CodeKind::Literals);
  for (int s = 0; s < MaxDistanceSymbols; ++s) lengths[s] = 5;
  BuildCode(tables.Distances, lengths, MaxDistanceSymbols, CodeKind::Distances);
  tables.HoldFixed = true;
}

// Reads a dynamic block's header and builds its codes.
bool ReadDynamicCodes(Tables& tables, BitReader& bits) {
  tables.HoldFixed = false;
  if (!bits.Refill()) return false;
  const int literalCount = static_cast<int>(bits.Take(5)) + 257;
  const int distanceCount = static_cast<int>(bits.Take(5)) + 1;
  const int lengthCodeCount = static_cast<int>(bits.Take(4)) + 4;
  if (literalCount > 286 || distanceCount > 30) return false;
  static constexpr uint8_t Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  uint8_t lengths[286 + 30];
  for (int i = 0; i < 19; ++i) lengths[i] = 0;
  for (int i = 0; i < lengthCodeCount; ++i) {
    if (!bits.Refill()) return false;
    lengths[Order[i]] = static_cast<uint8_t>(bits.Take(3));
  }
  // The code-length code has 7-bit codes at most: its root table holds all of them.
  HuffmanCode<7, 19> lengthCode;
  if (!BuildCode(lengthCode, lengths, 19, CodeKind::CodeLengths)) return false;
  const int total = literalCount + distanceCount;
  for (int at = 0; at < total;) {
    if (!bits.Refill()) return false;
    const uint32_t entry = lengthCode.Root[bits.Peek(7)];
    bits.Drop(CodeBitsOf(entry));
    const uint32_t symbol = ValueOf(entry);
    if (symbol < 16) {
      lengths[at++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t repeated = 0;
    int times;
    if (symbol == 16) {
      if (at == 0) return false;  // nothing to repeat
      repeated = lengths[at - 1];
      times = 3 + static_cast<int>(bits.Take(2));
    } else if (symbol == 17) {
      times = 3 + static_cast<int>(bits.Take(3));
    } else {
      times = 11 + static_cast<int>(bits.Take(7));
    }
    if (times > total - at) return false;
    while (times-- > 0) lengths[at++] = repeated;
  }
  if (bits.Overran()) return false;
  if (lengths[EndOfBlock] == 0) return false;  // a block that could never end
  return BuildCode(tables.Literals, lengths, literalCount, CodeKind::Literals) &&
         BuildCode(tables.Distances, lengths + literalCount, distanceCount, CodeKind::Distances);
}

// Decodes one block's symbols up to its end of block.
bool InflateBlock(const Tables& tables, BitReader& bits, uint8_t* out, size_t outSize, size_t& produced) {
  size_t at = produced;
  for (;;) {
    // 56 bits hold a whole length and distance: 15 + 5 + 15 + 13.
    if (bits.Count < 48 && !bits.Refill()) return false;
    uint32_t entry = tables.Literals.Root[bits.Peek(LiteralRootBits)];
    if (KindOf(entry) == KindLiteral) {
      bits.Drop(CodeBitsOf(entry));
      if (at == outSize) return false;
      out[at++] = static_cast<uint8_t>(ValueOf(entry));
      continue;
    }
    if (KindOf(entry) == KindLong) entry = DecodeEntry(tables.Literals, bits, CodeKind::Literals);
    else bits.Drop(CodeBitsOf(entry));
    const uint32_t kind = KindOf(entry);
    if (kind == KindLiteral) {
      if (at == outSize) return false;
      out[at++] = static_cast<uint8_t>(ValueOf(entry));
      continue;
    }
    if (kind == KindEnd) break;
    if (kind == KindInvalid) return false;
    const size_t length = ValueOf(entry) + bits.Take(ExtraOf(entry));
    entry = DecodeEntry(tables.Distances, bits, CodeKind::Distances);
    if (KindOf(entry) == KindInvalid) return false;
    const size_t distance = ValueOf(entry) + bits.Take(ExtraOf(entry));
    if (distance > at || length > outSize - at) return false;
    const uint8_t* from = out + at - distance;
    uint8_t* to = out + at;
    if (distance >= length) {
      memcpy(to, from, length);
    } else {
      // The copy overlaps what it writes: a run, byte by byte.
      for (size_t i = 0; i < length; ++i) to[i] = from[i];
    }
    at += length;
  }
  produced = at;
  return !bits.Overran();
}

// A stored block: LEN, its complement NLEN, and LEN bytes as they are, from the next byte on.
bool CopyStoredBlock(BitReader& bits, uint8_t* out, size_t outSize, size_t& produced) {
  bits.Drop(bits.Count & 7);
  if (!bits.Refill()) return false;
  const uint32_t length = bits.Take(16);
  const uint32_t complement = bits.Take(16);
  // Back to reading bytes: the buffer's whole bytes are given back.
  bits.Next -= bits.Count >> 3;
  bits.Bits = 0;
  bits.Count = 0;
  if (bits.Next > bits.Size || (length ^ 0xFFFF) != complement) return false;
  if (length > bits.Size - bits.Next || length > outSize - produced) return false;
  if (length > 0) memcpy(out + produced, bits.In + bits.Next, length);  // out may be null for no room
  bits.Next += length;
  produced += length;
  return true;
}

}  // namespace

bool InflateRaw(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  BitReader bits{in, inSize, 0, 0, 0};
  Tables tables;
  tables.HoldFixed = false;
  size_t produced = 0;
  for (bool last = false; !last;) {
    if (!bits.Refill()) return false;
    last = bits.Take(1) == 1;
    const uint32_t type = bits.Take(2);
    bool ok;
    if (type == 0) {
      ok = CopyStoredBlock(bits, out, outSize, produced);
    } else if (type == 1) {
      if (!tables.HoldFixed) BuildFixedCodes(tables);
      ok = InflateBlock(tables, bits, out, outSize, produced);
    } else if (type == 2) {
      ok = ReadDynamicCodes(tables, bits) && InflateBlock(tables, bits, out, outSize, produced);
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  // The stream must end in the input's last byte, with exactly the output asked for.
  const size_t usedBits = bits.Next * 8 - bits.Count;
  return produced == outSize && usedBits <= inSize * 8 && (usedBits + 7) / 8 == inSize;
}
