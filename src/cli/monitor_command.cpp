#include "cli/monitor_command.h"

#include <memory>

#include "cli/port_session.h"
#include "receive/port_reader.h"
#include "receive/received_sentence_decoder.h"
#include "transmit/send_preparation.h"

namespace {

struct MonitorOptions {
  PortOptions port;
  bool decode = false;
  bool modern = false;
  bool verdicts = false;
  std::string log;
};

int runMonitor(const MonitorOptions& options) {
  PrintingTarget target;
  target.showDecoded = options.decode;
  target.endOnReadFailure = true;
  target.logPath = options.log;
  SerialLink link(options.port.comMap(), target);
  SignalStop signals([&] { target.stop(); });
  if (connectOrReport(link, options.port, target) != 0) return 1;
  auto switches = std::make_shared<DecodingSwitches>();
  switches->modern = options.modern;
  switches->showRefused = options.verdicts;
  if (startReceiving(link, 0, true, switches) != 0) {
    target.report(kThreadFailedMessage, "");
    return 1;
  }
  target.waitForEnd();
  link.disconnect();
  return signals.exitStatus(target.readFailedSeen() ? 1 : 0, target);
}

}  // namespace

void addMonitorCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<MonitorOptions>();
  CLI::App* command =
      app.add_subcommand("monitor",
                         "Print what arrives on a serial port, raw and byte for byte, until "
                         "Ctrl-C. Exit status 0; 1 for a port error or when the device hangs up "
                         "or is removed; 128 + N after signal N (130 for Ctrl-C).");
  options->port.addTo(*command);
  command->add_flag("--decode", options->decode,
                    "Also print the description of every decoded sentence (default: off)");
  command->add_flag("--modern", options->modern,
                    "Decode as NMEA 0183 2.3 to 4.11: checksum at the last \"*\", added trailing "
                    "fields, later types, sentences without checksum (default: off, the original "
                    "catalogue's decoding)");
  command->add_flag("--verdicts", options->verdicts,
                    "After a sentence that is not decoded, print its checksum verdict and the "
                    "reason: \"Refused, checksum invalid: GGA, Invalid Checksum\" (default: off)");
  command->add_option("--log", options->log,
                      "Append what the window's receive log would hold to this file (text mode), "
                      "notices included; default: no log");
  command->callback([options, &status] { status = runMonitor(*options); });
}
