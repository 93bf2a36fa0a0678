// The DEFLATE decoder on arbitrary bytes, compared with zlib's raw inflate: both must refuse,
// or both take the stream with the same output. Byte 0 steers the run: with bit 0 clear, the
// rest is a stream and bytes 1 and 2 an output size to try (little-endian) besides the
// stream's own size and one byte either side of it; with bit 0 set, the rest is data that
// zlib's deflate packs first (level and strategy from the other bits), so that the decoder
// meets long well-formed streams too. Input and output lie in buffers of their exact size, so
// that the sanitizer sees any access past them.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "store/inflate.h"
#include "tests/unit/store/zlib_reference.h"

namespace {

constexpr size_t MaxOutput = size_t(1) << 20;

// The size of what zlib decodes the stream to, if it ends within MaxOutput bytes.
bool ZlibNaturalSize(const uint8_t* in, size_t inSize, size_t& size) {
  std::vector<uint8_t> out(MaxOutput);
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) std::abort();
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(inSize);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const bool ended = inflate(&stream, Z_FINISH) == Z_STREAM_END;
  size = stream.total_out;
  inflateEnd(&stream);
  return ended;
}

void Compare(const uint8_t* in, size_t inSize, size_t outSize) {
  std::unique_ptr<uint8_t[]> exactIn(new uint8_t[inSize ? inSize : 1]);
  if (inSize) std::memcpy(exactIn.get(), in, inSize);
  std::unique_ptr<uint8_t[]> out(new uint8_t[outSize ? outSize : 1]);
  const bool accepted = InflateRaw(exactIn.get(), inSize, out.get(), outSize);
  std::vector<uint8_t> expected;
  const bool zlibAccepted = ZlibInflateAccepts(in, inSize, outSize, expected);
  if (accepted != zlibAccepted) std::abort();
  if (accepted && outSize && std::memcmp(out.get(), expected.data(), outSize) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  if (mode & 1) {
    static const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    const std::vector<uint8_t> plain(data + 1, data + size);
    const std::vector<uint8_t> stream = ZlibRawDeflate(plain, (mode >> 1) % 10, strategies[(mode >> 5) % 5]);
    for (size_t outSize : {plain.size(), plain.size() + 1}) Compare(stream.data(), stream.size(), outSize);
    if (!plain.empty()) Compare(stream.data(), stream.size(), plain.size() - 1);
    Compare(stream.data(), stream.size() - 1, plain.size());
    return 0;
  }
  if (size < 3) return 0;
  const uint8_t* stream = data + 3;
  const size_t streamSize = size - 3;
  Compare(stream, streamSize, size_t(data[1]) | size_t(data[2]) << 8);
  size_t natural;
  if (ZlibNaturalSize(stream, streamSize, natural)) {
    Compare(stream, streamSize, natural);
    if (natural > 0) Compare(stream, streamSize, natural - 1);
    if (natural + 1 <= MaxOutput) Compare(stream, streamSize, natural + 1);
  }
  return 0;
}
