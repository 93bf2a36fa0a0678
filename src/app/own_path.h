// Finding the running program's own file.
#pragma once

#include "text/text.h"

// The path of the file whose code is running: the file mapped at this program's code, which
// stays right when the program was started through the dynamic loader (where
// /proc/self/exe names the loader); /proc/self/exe otherwise. Empty when neither is known.
Text OwnProgramPath();
