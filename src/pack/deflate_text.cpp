// zlib's deflate and inflate with windowBits -15 (raw), in one call each.
#include "pack/deflate_text.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

bool DeflateRaw(const std::string& text, std::string& packed, std::string& error) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    error = "zlib cannot start compressing (out of memory)";
    return false;
  }
  // A document's text is at most 1 GiB, so its size and its bound fit zlib's 32-bit counts.
  packed.resize(deflateBound(&z, static_cast<uLong>(text.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) {
    error = "zlib could not compress the text (" + std::to_string(result) + ")";
    return false;
  }
  return true;
}

bool InflateRaw(const uint8_t* packed, size_t count, size_t expected, std::string& text, std::string& error) {
  text.clear();
  if (count > UINT_MAX || expected > UINT_MAX) {
    error = "the stored or the unpacked size is beyond what a document can have";
    return false;
  }
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) {
    error = "zlib cannot start unpacking (out of memory)";
    return false;
  }
  z.next_in = const_cast<Bytef*>(packed);
  z.avail_in = static_cast<uInt>(count);
  // The text grows a block at a time, to one byte past the expected size at most: a record
  // that claims a gigabyte costs nothing until the stream bears it out, and a stream that
  // fills the extra byte holds too much.
  int result = Z_OK;
  const char* message = nullptr;
  Bytef block[65536];
  while (result == Z_OK && text.size() <= expected) {
    const size_t room = std::min(sizeof block, expected + 1 - text.size());
    z.next_out = block;
    z.avail_out = static_cast<uInt>(room);
    result = inflate(&z, Z_NO_FLUSH);
    text.append(reinterpret_cast<const char*>(block), room - z.avail_out);
    if (result == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out == 0) result = Z_OK;
  }
  message = z.msg;
  const size_t consumed = z.total_in;
  inflateEnd(&z);
  const size_t produced = text.size();
  if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
    error = "the compressed text is damaged (" + std::string(message ? message : "invalid data") + ")";
    return false;
  }
  if (result == Z_MEM_ERROR) {
    error = "zlib ran out of memory unpacking the text";
    return false;
  }
  if (produced > expected) {
    error = "the compressed text unpacks to more than the " + std::to_string(expected) + " bytes its record gives";
    return false;
  }
  if (result != Z_STREAM_END) {
    error = "the compressed text ends before its stream does (cut short after " + std::to_string(produced) +
            " bytes of text)";
    return false;
  }
  if (produced != expected) {
    error = "the compressed text unpacks to " + std::to_string(produced) + " bytes, not the " +
            std::to_string(expected) + " its record gives";
    return false;
  }
  if (consumed != count) {
    error = std::to_string(count - consumed) + " bytes follow the end of the compressed stream";
    return false;
  }
  return true;
}
