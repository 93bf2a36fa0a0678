// Decoding a raw DEFLATE stream (RFC 1951, no zlib or gzip wrapper): the compressed form of a
// document's text in the second container layout.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Decodes the stream in[0, inSize) into exactly outSize bytes at out. True only when the
// stream is well formed, its last block is marked final, it gives exactly outSize bytes and it
// ends in the last byte of the input (only that byte's padding bits may follow the final
// block). Whatever the input, nothing is read past in + inSize nor written past out + outSize,
// and no memory is taken beyond a few KB of stack. It accepts what zlib's inflate accepts.
bool InflateRaw(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
