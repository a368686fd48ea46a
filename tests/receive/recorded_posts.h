// Sentences and the decoded posts recorded for them: the receive tests check what is posted
// against these, not against what the decoder under test says.
#pragma once

#include <string>

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string kGgaPost =
    "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
    "based upon a GPS fix, 8 satellites are in use.\r\n";
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const std::string kRmcPost =
    "At 12:35.19 PM UTC, you were at Latitude 48  7.03800 North, Longitude 11 31.00000 East, "
    "making 22.400000 knots, track made good 84.400000 degrees true.\r\n";
