// Lists the simulated AIS vessels on standard error when a run starts, so a user (or a test)
// knows what a plotter should show.
#pragma once

#include <iosfwd>

#include "simulate/receiver_model.h"

// One line per vessel: "AIS target 244123456 class A "NORDIC STAR" call sign PABC1 at
// 48.123456,11.654321, 12.3 kn, course 45.0". False (with the reason) when the vessels cannot be
// had (an unreadable --ais-file).
bool reportAisTargets(const ReceiverModel& model, std::ostream& out);
