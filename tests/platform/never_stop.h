#pragma once

#include "platform/port_device.h"

// For the calls that take a stop request when the test never stops them.
inline const StopRequested kNeverStop = [] { return false; };
