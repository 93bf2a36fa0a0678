// Where the data behind the reader program begins: the length of the reader's own
// executable, stamped into the built binary after linking.
#pragma once

#include <cstdint>

// The marker that precedes the 4-byte little-endian stamp inside the reader binary.
constexpr char DataStartMarker[] = "FOLIO:DATASTART:";
constexpr int DataStartMarkerLength = 16;

// The stamped length; 0 in a binary that was never stamped.
uint32_t DataStart();
