#pragma once
// A port's line configuration in the terms the rest of the program uses: a rate in bits per
// second, 5 to 8 data bits, and the parity and stop-bit codes below.

constexpr int kNoParity = 0;
constexpr int kOddParity = 1;
constexpr int kEvenParity = 2;
constexpr int kMarkParity = 3;
constexpr int kSpaceParity = 4;

constexpr int kOneStopBit = 0;
constexpr int kOne5StopBits = 1;
constexpr int kTwoStopBits = 2;

struct LineConfig {
  int baudRate = 0;
  int byteSize = 8;
  int parity = kNoParity;
  int stopBits = kOneStopBit;

  friend bool operator==(const LineConfig&, const LineConfig&) = default;
};
