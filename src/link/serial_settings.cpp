#include "link/serial_settings.h"

#include "link/port_record.h"

namespace {
constexpr int kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                              19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr int kByteSizes[] = {5, 6, 7, 8};
// The parity items stand in alphabetical order, not in the order of the codes.
constexpr int kParities[] = {kEvenParity, kMarkParity, kNoParity, kOddParity, kSpaceParity};
constexpr int kStopBits[] = {kOneStopBit, kOne5StopBits, kTwoStopBits};

template <std::size_t N>
int lookup(const int (&table)[N], int index, int fallback) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : fallback;
}
}  // namespace

int baudRateAt(int index) {
  return lookup(kBaudRates, index, 0);
}
int byteSizeAt(int index) {
  return lookup(kByteSizes, index, 8);
}
int parityAt(int index) {
  return lookup(kParities, index, kNoParity);
}
int stopBitsAt(int index) {
  return lookup(kStopBits, index, kOneStopBit);
}

int applySettings(PortRecord& record, const SerialSettings& settings) {
  record.config.baudRate = settings.rate > 0 ? settings.rate : baudRateAt(settings.baudIndex);
  record.config.byteSize = byteSizeAt(settings.dataBitsIndex);
  record.config.parity = parityAt(settings.parityIndex);
  record.config.stopBits = stopBitsAt(settings.stopBitsIndex);
  return 0;
}
