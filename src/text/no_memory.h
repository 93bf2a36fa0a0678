// Memory that cannot be had: the program's own handler ends the run (the reader's gives the
// terminal back and reports error 203); without one the program aborts.
#pragma once

using NoMemoryHandler = void (*)();
extern NoMemoryHandler OnNoMemory;
[[noreturn]] void NoMemory();
