// The stamped constant. It is volatile so that the compiler reads the stamp from the binary
// at run time instead of folding in the unstamped zero.
#include "store/data_start.h"

#include "store/format.h"

extern "C" {
// The marker's 16 bytes, then the length; found and written by the build's stamp step.
__attribute__((used)) volatile const unsigned char FolioDataStartStamp[20] = {
    'F', 'O', 'L', 'I', 'O', ':', 'D', 'A', 'T', 'A', 'S', 'T', 'A', 'R', 'T', ':', 0, 0, 0, 0};
}

uint32_t DataStart() {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = FolioDataStartStamp[DataStartMarkerLength + i];
  return GetU32(bytes);
}
