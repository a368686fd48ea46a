// `decode --ubx`: a binary capture of UBX frames mixed with NMEA lines, one JSON object per
// frame or line.
#pragma once

#include <iosfwd>
#include <string>

#include "ubx/ubx_decoder.h"
#include "ubx/ubx_frame.h"

// {"ok":..,"protocol":"ubx","message":..,"class":..,"id":..,"length":..,"checksum":..,
//  "description":..,"fields":{..}} for one frame; "error" instead of "fields" when refused.
std::string ubxFrameAsJson(const UbxFrame& frame, UbxDecoder& decoder);

// Frames and lines in stream order; lines as `decode` prints them. Lines starting with "#"
// before the first frame or sentence are comments (as in gpsd's captures) and are skipped.
void decodeUbxCapture(std::istream& in, std::ostream& out, bool modern);
