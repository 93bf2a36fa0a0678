// Where the data behind the reader program begins: the length of the reader's own
// executable, stamped into the built binary after linking.
#pragma once

#include <stdint.h>

// The marker that precedes the 4-byte little-endian stamp inside the reader binary.
// Inline, so that no translation unit that merely includes this header emits a second copy
// of the marker into the reader binary (the stamp step wants it there exactly once).
inline constexpr char DataStartMarker[] = "FOLIO:DATASTART:";
constexpr int DataStartMarkerLength = 16;

// The stamped length; 0 in a binary that was never stamped.
uint32_t DataStart();
