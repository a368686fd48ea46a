#include "link/port_record.h"

const char* portErrorMessage(int code) {
  switch (code) {
    case kOpenFailed:
      return "Error : File Creation!";
    case kGetStateFailed:
      return "Error : Getting COMM state!";
    case kSetStateFailed:
      return "Error : Setting COMM State!";
    case kNoSettings:
      return "Error : COMM Settings!";
    case kBadPortIndex:
      return "Error : Invalid COMM Selection!";
    default:
      return "Error : Unknown!";
  }
}

int openPort(int portIndex, const ComPortMap& map, const SerialSettings* settings,
             std::array<PortRecord, 4>& records, PortRecord*& portRecord) {
  if (portIndex < 0 || portIndex > 3) return kBadPortIndex;
  if (settings == nullptr) return kNoSettings;
  PortRecord& record = records[portIndex];
  portRecord = &record;
  record.lastError.clear();
  record.handle = openNamedPort(map.at(portIndex), record.lastError);
  if (!record.handle) return kOpenFailed;
  record.lastResult = record.handle->getLine(record.config);
  if (!record.lastResult) {
    record.lastError = record.handle->lastError();
    record.handle.reset();
    return kGetStateFailed;
  }
  applySettings(record, *settings);
  record.lastResult = record.handle->setLine(record.config);
  if (!record.lastResult) {
    record.lastError = record.handle->lastError();
    record.handle.reset();
    return kSetStateFailed;
  }
  return 0;
}

WriteResult writePort(const char* buffer, int count, PortRecord& record,
                      const StopRequested& stop) {
  if (!record.handle) return WriteResult::Failed;
  int written = 0;
  const bool sent = record.handle->write(buffer, count, written, stop);
  record.bytesWritten = written;
  if (sent) return WriteResult::Written;
  return stop && stop() ? WriteResult::Stopped : WriteResult::Failed;
}

void closePort(PortRecord& record) {
  record.handle.reset();
}
