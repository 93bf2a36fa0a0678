// Making and checking the whole-file record. The digest is XXH3-128 from Debian's xxhash,
// compiled in from its header, so that the reader needs no library for it.
#include "store/integrity.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <errno.h>

#include "runtime/heap.h"
#include "store/file_sum.h"
#include "store/format.h"
#include "sys/read_all.h"

namespace {

const char Marker[] = "folio-integrity ";
constexpr size_t MarkerLength = sizeof Marker - 1;
constexpr size_t DigestDigits = 32;
const char HexDigits[] = "0123456789abcdef";

// The file is read for the digest in blocks of this size.
constexpr size_t DigestBlockSize = 64 * 1024;

Text HexOf(XXH128_hash_t hash) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, hash);
  Text text;
  for (unsigned char b : canonical.digest) {
    text.push_back(HexDigits[b >> 4]);
    text.push_back(HexDigits[b & 15]);
  }
  return text;
}

Text DigestText(const uint8_t* bytes, size_t count) { return HexOf(XXH3_128bits(bytes, count)); }

// Each character as an escape and its two halves, two characters to three bytes.
Text Escaped(const Text& text) {
  Text bytes;
  bool half = false;
  auto put = [&](int n) {
    if (half)
      bytes.back() = static_cast<char>(static_cast<uint8_t>(bytes.back()) | n);
    else
      bytes.push_back(static_cast<char>(n << 4));
    half = !half;
  };
  for (unsigned char c : text) {
    put(EscapeCode);
    put(c >> 4);
    put(c & 15);
  }
  return bytes;
}

// The record's text back, or "" when the bytes are not escapes throughout.
Text Unescaped(const uint8_t* record) {
  Text text;
  for (size_t i = 0; i < IntegrityTextLength; ++i) {
    const size_t code = 3 * i;  // the character's escape code, counted in half-bytes
    auto nibble = [&](size_t n) { return n % 2 == 0 ? record[n / 2] >> 4 : record[n / 2] & 15; };
    if (nibble(code) != EscapeCode) return "";
    text.push_back(static_cast<char>(nibble(code + 1) << 4 | nibble(code + 2)));
  }
  return text;
}

Text Grouped(size_t n) {
  Text digits = DecimalText(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

Text MakeIntegrityRecord(const uint8_t* before, size_t count) {
  return Escaped(Marker + DecimalText(IntegrityVersion) + " " + DigestText(before, count));
}

bool EndsWithFillerCode(const uint8_t* packed, size_t count) {
  // Every text the packer writes ends with the end-of-line code, which is never the escape,
  // unless the filler follows it.
  return count > 0 && (packed[count - 1] & 15) == EscapeCode;
}

namespace {

// The record's version and stored digest, if the bytes at the record's place are one: the
// state is then Mismatch until the digest is compared, or NewVersion.
IntegrityCheck ReadRecord(const uint8_t* record, size_t at, Text& stored) {
  IntegrityCheck check;
  const Text text = Unescaped(record);
  if (text.compare(0, MarkerLength, Marker) != 0) return check;
  const size_t space = text.find(' ', MarkerLength);
  if (space == Text::npos || space == MarkerLength) return check;
  int version = 0;
  for (size_t i = MarkerLength; i < space; ++i) {
    if (text[i] < '0' || text[i] > '9' || version > 9999) return check;
    version = version * 10 + (text[i] - '0');
  }
  check.RecordAt = at;
  check.Version = version;
  check.State = version == IntegrityVersion ? IntegrityState::Mismatch : IntegrityState::NewVersion;
  stored = text.substr(space + 1);
  return check;
}

}  // namespace

IntegrityCheck CheckIntegrity(const uint8_t* file, size_t size) {
  if (size < IntegrityRecordSize + SumSize) return IntegrityCheck();
  const size_t at = size - SumSize - IntegrityRecordSize;
  Text stored;
  IntegrityCheck check = ReadRecord(file + at, at, stored);
  if (check.State == IntegrityState::Mismatch && stored.size() == DigestDigits && stored == DigestText(file, at))
    check.State = IntegrityState::Verified;
  return check;
}

bool ReadIntegrityRecordOfFile(int fd, uint64_t size, IntegrityCheck& check, Text& stored, int& error) {
  check = IntegrityCheck();
  if (size < IntegrityRecordSize + SumSize) return true;
  const size_t at = static_cast<size_t>(size - SumSize - IntegrityRecordSize);
  uint8_t record[IntegrityRecordSize];
  if (ReadAt(fd, record, sizeof record, static_cast<off_t>(at)) != static_cast<ssize_t>(sizeof record)) {
    error = errno ? errno : EIO;
    return false;
  }
  check = ReadRecord(record, at, stored);
  return true;
}

bool CheckIntegrityOfFile(int fd, uint64_t size, IntegrityCheck& check, int& error) {
  Text stored;
  if (!ReadIntegrityRecordOfFile(fd, size, check, stored, error)) return false;
  if (check.State != IntegrityState::Mismatch) return true;
  const size_t at = check.RecordAt;
  uint8_t* block = static_cast<uint8_t*>(TakeBlock(DigestBlockSize));
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  for (size_t done = 0; done < at;) {
    const size_t want = at - done < DigestBlockSize ? at - done : DigestBlockSize;
    const ssize_t got = ReadAt(fd, block, want, static_cast<off_t>(done));
    if (got <= 0) {
      error = got < 0 ? errno : EIO;
      ReleaseBlock(block, DigestBlockSize);
      return false;
    }
    XXH3_128bits_update(&state, block, static_cast<size_t>(got));
    done += static_cast<size_t>(got);
  }
  ReleaseBlock(block, DigestBlockSize);
  if (stored == HexOf(XXH3_128bits_digest(&state))) check.State = IntegrityState::Verified;
  return true;
}

Text DescribeIntegrity(const IntegrityCheck& check) {
  const Text range = "bytes 0 to " + Grouped(check.RecordAt > 0 ? check.RecordAt - 1 : 0);
  switch (check.State) {
    case IntegrityState::Verified: return "whole file verified (XXH3-128 of " + range + ")";
    case IntegrityState::Mismatch:
      return "the whole-file check fails: " + range + " do not give the digest that the record at byte " +
             Grouped(check.RecordAt) + " holds; the file was changed since it was built";
    case IntegrityState::NewVersion:
      return "a whole-file record of version " + DecimalText(check.Version) +
             ", which this program does not read; only the first and last 512 bytes are checked";
    default:
      return "no whole-file record (a packer older than this one made the file); only the first and last 512 "
             "bytes are checked";
  }
}

size_t SingleTextEnd(const uint8_t* file, size_t textAt, const IntegrityCheck& check) {
  if (check.State == IntegrityState::Absent) return 0;
  size_t end = check.RecordAt;
  if (end >= textAt + 2 && file[end - 1] == IntegrityLeadByte && EndsWithFillerCode(file + textAt, end - 1 - textAt))
    --end;
  return end;
}
