// The loaded document's packed text turned into its line table.
#pragma once

#include <stdint.h>

#include "store/format.h"
#include "store/line_table.h"

// Takes a line table, unpacks the packed text that LoadPackedText read into it through the
// share table, and releases the packed buffer, which is then no longer needed. The caller
// releases the table (sizeof(LineTable)) when it is done.
LineTable* UnpackLoadedText(const uint8_t shareTable[ShareTableSize], uint16_t& lineCount);
