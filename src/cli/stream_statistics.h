// The sentence statistics of a recorded stream, counted as the receive path counts a port.
#pragma once

#include <iosfwd>

#include "receive/sentence_statistics.h"

// Reads in to its end; no rates (a file has no time). An unfinished last line counts as a line.
// Refusals are judged by the modern layer when modern is set.
StatisticsSnapshot statisticsOfStream(std::istream& in, bool modern = false);
