#pragma once
// A port's line configuration in the terms the rest of the program uses: a rate in bits per
// second, 5 to 8 data bits, a parity and a number of stop bits (as libserialport names them).

enum class Parity { None, Odd, Even, Mark, Space };

enum class StopBits { One, OneAndHalf, Two };

struct LineConfig {
  int baudRate = 0;
  int byteSize = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;

  friend bool operator==(const LineConfig&, const LineConfig&) = default;
};
