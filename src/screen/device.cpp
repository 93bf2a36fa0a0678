// The device in use.
#include "screen/device.h"

Device* ActiveDevice = nullptr;
