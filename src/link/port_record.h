#pragma once
// One record per port, the open steps with their codes, and writes.

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "link/port_name.h"
#include "link/serial_settings.h"
#include "platform/line_config.h"
#include "platform/port_device.h"

struct PortRecord {
  LineConfig config;                   // as the driver reported it, then as applied
  std::unique_ptr<PortDevice> handle;  // null while closed
  bool lastResult = false;             // of the last get or set of the configuration
  std::atomic<int> bytesWritten = 0;   // of the last write, from whichever thread wrote
  std::string lastError;               // why the last open step failed (system reason)
};

// How an open ended; the numbers are the codes the window has always had.
enum class PortOpenError {
  None = 0,
  OpenFailed = -1000,
  GetStateFailed = -1001,
  SetStateFailed = -1002,
  NoSettings = -1003,
  BadPortIndex = -1004,
};

// "Error : File Creation!" and the rest; "Error : Unknown!" for any other code.
const char* portErrorMessage(PortOpenError code);

// The open steps in order; the first that fails ends it with its code and leaves the port
// closed. records holds the four records; on success portRecord points at the opened one.
// portRecord is set before the device is opened, so it names the record of a failed open too.
PortOpenError openPort(int portIndex, const ComPortMap& map, const SerialSettings* settings,
                       std::array<PortRecord, 4>& records, PortRecord*& portRecord);

enum class WriteResult {
  Written,
  Failed,
  Stopped,  // stop() cut it short
};

// One write of all count bytes.
WriteResult writePort(const char* buffer, int count, PortRecord& record, const StopRequested& stop);

void closePort(PortRecord& record);
