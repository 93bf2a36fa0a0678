// The reader program that folio carries: the stamped folio-reader of the same build.
#pragma once

#include <cstdint>

extern "C" const unsigned char FolioEmbeddedReader[];
extern "C" const uint64_t FolioEmbeddedReaderSize;
