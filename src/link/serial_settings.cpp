/*
 * Turns list positions into line settings through one bounds-checked lookup and writes them into a
 * port record's configuration.
 */
#include "link/serial_settings.h"

#include "link/port_record.h"

namespace {
template <typename Value>
Value valueAt(std::span<const SettingItem<Value>> items, int index, Value fallback) {
  // With the 15 baud rates, index 6 gives 9600, while -1 or 15 gives the fallback.
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index].value
                                                                      : fallback;
}
}  // namespace

int baudRateAt(int index) {
  return valueAt<int>(kBaudRates, index, 0);
}
int byteSizeAt(int index) {
  return valueAt<int>(kDataBits, index, 8);
}
Parity parityAt(int index) {
  return valueAt<Parity>(kParities, index, Parity::None);
}
StopBits stopBitsAt(int index) {
  return valueAt<StopBits>(kStopBits, index, StopBits::One);
}

void applySettings(PortRecord& record, const SerialSettings& settings) {
  // An explicit rate wins over the list: 250000 is used as it is, while 0 with baudIndex 6 gives
  // 9600.
  record.config.baudRate = settings.rate > 0 ? settings.rate : baudRateAt(settings.baudIndex);
  record.config.byteSize = byteSizeAt(settings.dataBitsIndex);
  record.config.parity = parityAt(settings.parityIndex);
  record.config.stopBits = stopBitsAt(settings.stopBitsIndex);
}
