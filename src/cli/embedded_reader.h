// The reader programs that folio carries: the stamped folio-reader of the same build for this
// machine, and the other machine's from the cross build where there was one.
#pragma once

#include <string>

#include "pack/reader_arch.h"

// The program for that machine; false, with the reason, when this folio carries none.
bool CarriedReader(ReaderArch arch, std::string& program, std::string& error);
