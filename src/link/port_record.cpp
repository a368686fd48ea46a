/*
 * Turns a port index and the chosen line settings into an open, configured device held in that
 * port's record. openPort() opens the device, reads its configuration, overlays the settings and
 * sets the result; writePort() and closePort() then work on that record, where a null handle means
 * closed.
 */
#include "link/port_record.h"

const char* portErrorMessage(PortOpenError code) {
  switch (code) {
    case PortOpenError::OpenFailed:
      return "Error : File Creation!";
    case PortOpenError::GetStateFailed:
      return "Error : Getting COMM state!";
    case PortOpenError::SetStateFailed:
      return "Error : Setting COMM State!";
    case PortOpenError::NoSettings:
      return "Error : COMM Settings!";
    case PortOpenError::BadPortIndex:
      return "Error : Invalid COMM Selection!";
    case PortOpenError::None:
      break;
  }
  return "Error : Unknown!";
}

PortOpenError openPort(int portIndex, const ComPortMap& map, const SerialSettings* settings,
                       std::array<PortRecord, 4>& records, PortRecord*& portRecord) {
  if (portIndex < 0 || portIndex > 3) return PortOpenError::BadPortIndex;
  if (settings == nullptr) return PortOpenError::NoSettings;
  PortRecord& record = records[portIndex];
  portRecord = &record;
  record.lastError.clear();
  record.handle = openNamedPort(map.at(portIndex), record.lastError);
  if (!record.handle) return PortOpenError::OpenFailed;
  // Read first because applySettings() replaces only rate, data bits, parity and stop bits;
  // whatever else the configuration holds goes back as it was read.
  record.lastResult = record.handle->getLine(record.config);
  if (!record.lastResult) {
    // Copied before the reset, which destroys the device that is asked for the reason.
    record.lastError = record.handle->lastError();
    record.handle.reset();
    return PortOpenError::GetStateFailed;
  }
  applySettings(record, *settings);
  record.lastResult = record.handle->setLine(record.config);
  if (!record.lastResult) {
    record.lastError = record.handle->lastError();
    record.handle.reset();
    return PortOpenError::SetStateFailed;
  }
  return PortOpenError::None;
}

WriteResult writePort(const char* buffer, int count, PortRecord& record,
                      const StopRequested& stop) {
  if (!record.handle) return WriteResult::Failed;
  int written = 0;
  const bool sent = record.handle->write(buffer, count, written, stop);
  record.bytesWritten = written;
  if (sent) return WriteResult::Written;
  // A write that fails while stop() is true counts as Stopped; with an empty stop it is Failed.
  return stop && stop() ? WriteResult::Stopped : WriteResult::Failed;
}

void closePort(PortRecord& record) {
  record.handle.reset();
}
