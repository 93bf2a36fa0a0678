// zlib as the reference for the DEFLATE decoder: its raw deflate to make streams, and its raw
// inflate's verdict on any bytes, read the way the decoder's contract reads (exactly the output
// size, nothing but padding bits after the final block).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The raw DEFLATE stream (no zlib wrapper) of data at the level and strategy given.
inline std::vector<uint8_t> ZlibRawDeflate(const std::vector<uint8_t>& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy) != Z_OK) {
    std::fprintf(stderr, "deflateInit2 failed\n");
    std::abort();
  }
  std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 16);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    std::fprintf(stderr, "deflate did not finish: %d\n", status);
    std::abort();
  }
  out.resize(stream.total_out);
  return out;
}

// Whether zlib's raw inflate, given all of in and exactly outSize bytes of room, ends the
// stream with the room filled and the input used up; the bytes it wrote in out.
inline bool ZlibInflateAccepts(const uint8_t* in, size_t inSize, size_t outSize, std::vector<uint8_t>& out) {
  out.assign(outSize, 0);
  uint8_t spare = 0;  // zlib wants an output pointer even for no room
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) {
    std::fprintf(stderr, "inflateInit2 failed\n");
    std::abort();
  }
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(inSize);
  stream.next_out = outSize ? out.data() : &spare;
  stream.avail_out = static_cast<uInt>(outSize);
  const int status = inflate(&stream, Z_FINISH);
  const bool accepted = status == Z_STREAM_END && stream.total_out == outSize && stream.avail_in == 0;
  inflateEnd(&stream);
  return accepted;
}
