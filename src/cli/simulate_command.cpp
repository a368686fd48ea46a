/*
 * Runs a simulated receiver or fleet and writes its bursts to a port, a file or standard output,
 * or hands a fleet to MQTT. Parsing only collects settings; runSimulate then builds the scenario
 * from the file and the options, checks it, and creates the model or fleet. A SourceMaker carries
 * that model to runToOutput or runToPort, which set up output, clock and signal handling before
 * startRun creates the source and starts the session. Both wait for the session's end and report
 * the burst count on standard error.
 */
#include "cli/simulate_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/ais_target_report.h"
#include "cli/file_output.h"
#include "cli/fleet_mqtt_run.h"
#include "cli/fleet_options.h"
#include "cli/impair_options.h"
#include "cli/port_sending.h"
#include "cli/port_session.h"
#include "link/port_record.h"
#include "receive/port_reader.h"
#include "simulate/fleet_source.h"
#include "simulate/receiver_source.h"
#include "simulate/scenario_file.h"
#include "simulate/scenario_options.h"
#include "transmit/port_output.h"
#include "transmit/send_preparation.h"
#include "transmit/send_session.h"

namespace {

// A duration or count of 0 means no limit. It can only come from these initial values, as the
// command line accepts positive numbers alone.
struct SimulateOptions {
  PortOptions port;
  std::vector<std::pair<std::string, std::string>> settings;  // given scenario options, in order
  std::string scenarioPath;
  std::string output;
  double duration = 0;
  std::int64_t count = 0;
  bool echo = false;
  ImpairOptions impair;
  FleetOptions fleet;
};

// The run's source, made once the run's start is known.
using SourceMaker = std::function<std::unique_ptr<SendSource>(
    const RunStart&, std::shared_ptr<UbxCommandInbox> commands)>;

constexpr int kOptionError = 2;
constexpr int kFileError = 1;

// Starts the simulated receiver's run in session; false (said on standard error) when it cannot.
bool startRun(SendSession& session, const SourceMaker& makeSource, const RunStart& start,
              const ImpairSettings& impair, bool failureNotice = true,
              std::shared_ptr<UbxCommandInbox> commands = nullptr) {
  SendRequest request;
  request.failureNotice = failureNotice;
  // The source is made this late because its start may be known only once the port is open.
  // commands stays null when nothing is read back.
  request.source = makeSource(start, std::move(commands));
  request.impair = impair;
  if (session.start(std::move(request))) return true;
  std::cerr << kThreadFailedMessage << "\n";
  return false;
}

// Writing to a file or standard output: the session's notices (the events, the impairments'
// summary) go to standard error as lines.
class NoticeTarget : public QuietTarget {
 public:
  // Keeps echoed and received text off standard error and passes on notices alone.
  void post(int, std::string text, ReceiveTextKind kind, bool) override {
    if (kind != ReceiveTextKind::Notice) return;
    // Drops the CR and keeps the LF: for "ab\r\n", of size 4, one character goes at index 2,
    // leaving "ab\n".
    if (text.ends_with("\r\n")) text.erase(text.size() - 2, 1);
    std::cerr << text << std::flush;
  }
};

int runToOutput(const SourceMaker& makeSource, const RunStart& start,
                const SimulateOptions& options, const ImpairSettings& impair) {
  std::FILE* out = stdout;
  if (options.output != "-") {
    // Binary mode keeps the CR LF line ends exactly as the source wrote them.
    out = std::fopen(options.output.c_str(), "wb");
    if (out == nullptr) {
      std::cerr << options.output << ": cannot write it (" << std::strerror(errno) << ")\n";
      return kFileError;
    }
  }
  StoppablePaceClock clock;
  // Must exist before the session starts its thread, which inherits the blocked signals. The
  // callback stops the clock, declared before it.
  SignalStop signals([&] { clock.stop(); });
  FileOutput output(out);
  NoticeTarget notices;
  SendSession session(output, clock, notices);
  // The failure is told below, naming the output.
  if (!startRun(session, makeSource, start, impair, false)) return kFileError;
  // A signal that came before the session was running has stopped the clock only, so the session
  // is told here.
  if (signals.signalled()) session.stop();
  const SendResult result = session.wait();
  bool failed = result.end == SendEnd::WriteFailed;
  std::string reason = result.error;
  // Closing flushes what is still buffered, so a full disk may show up only now and counts as a
  // failed write. The file is closed even after an earlier failure, whose reason is then kept.
  // Standard output is left open.
  if (out != stdout && std::fclose(out) != 0 && !failed) {
    failed = true;
    reason = std::strerror(errno);
  }
  std::cerr << "simulate: " << result.departures << " bursts written\n";
  if (failed) {
    std::cerr << (options.output == "-" ? "standard output" : options.output)
              << ": writing failed (" << reason << ")\n";
    return kFileError;
  }
  return 0;
}

// Counts what the session writes, for the closing notice, and hands what the consumer writes to
// the receiver's UBX commands.
class CountingTarget : public PrintingTarget {
 public:
  // Bursts are counted whether or not echoes are printed, since the base class decides on printing
  // afterwards. Both checks come before text is moved away.
  void post(int panel, std::string text, ReceiveTextKind kind, bool highlight) override {
    if (kind == ReceiveTextKind::Echoed) ++bursts;
    if (kind == ReceiveTextKind::Received && commands) commands->feed(text);
    PrintingTarget::post(panel, std::move(text), kind, highlight);
  }
  // Atomic because posts may come from a different thread than the one that prints the total.
  std::atomic<std::int64_t> bursts = 0;
  std::shared_ptr<UbxCommandInbox> commands;
};

int runToPort(const SourceMaker& makeSource, SimTime utcStart, bool readsCommands,
              const SimulateOptions& options, const ImpairSettings& impair) {
  CountingTarget target;
  target.showEchoed = options.echo;
  // Done before the port is opened and read, so the first received bytes already find the inbox.
  // The same inbox goes to the source through startRun. Received text is not printed, as it is
  // meant for the simulated receiver.
  if (readsCommands) {
    target.commands = std::make_shared<UbxCommandInbox>();
    target.showReceived = false;
  }
  PortSending sending(options.port, target);
  auto& [link, output, clock, session, signals] = sending;
  if (connectOrReport(link, options.port, target) != PortOpenError::None) return kFileError;
  // Reading starts before the session, so commands that arrive early wait in the inbox until the
  // source exists.
  if (readsCommands && startReceiving(link, 0, false) != 0) {
    std::cerr << kThreadFailedMessage << "\n";
    return kFileError;
  }
  // Pairs the scenario's UTC start with the steady clock as it reads now. If connecting took 3 s,
  // those 3 s are not taken out of the run.
  const RunStart start{utcStart, std::chrono::steady_clock::now()};
  if (!startRun(session, makeSource, start, impair, true, target.commands)) return kFileError;
  if (signals.signalled()) session.stop();
  const SendResult result = session.wait();
  // The last bursts are taken before the port closes; only a signal cuts that short.
  link.portRecord()->handle->waitUntilDelivered(kDeliveryLimit,
                                                [&] { return signals.signalled(); });
  link.disconnect();
  std::cerr << "simulate: " << target.bursts << " bursts sent\n";
  // A signal takes precedence, giving 130 for Ctrl-C; otherwise a failed write gives 1 and a
  // finished run 0.
  return signals.exitStatus(result.end == SendEnd::WriteFailed ? kFileError : 0, target);
}

int runSimulate(const SimulateOptions& options) {
  Scenario scenario;
  std::string error;
  if (!options.scenarioPath.empty() && !loadScenario(options.scenarioPath, scenario, error)) {
    std::cerr << error << "\n";
    return kFileError;
  }
  // Applied after the file is loaded, so a value from the command line replaces the file's. The
  // first refused value ends the run with status 2.
  for (const auto& [name, value] : options.settings) {
    error = applyScenarioOption(scenario, name, value);
    if (!error.empty()) {
      std::cerr << error << "\n";
      return kOptionError;
    }
  }
  // The check waits until file and options are combined, so a setting from the file is judged
  // together with the options that replace or complete it.
  error = checkScenario(scenario);
  if (!error.empty()) {
    std::cerr << error << "\n";
    return kOptionError;
  }
  // Taken once, so that the model or fleet and the source built from it later share the same UTC
  // start.
  const RunStart start = runStartOf(scenario);
  const RunLimits limits{options.count, options.duration};
  SourceMaker makeSource;
  if (options.fleet.active()) {
    if (!options.fleet.mqttUrl.empty() && !options.output.empty()) {
      std::cerr << "--mqtt and --output: choose one\n";
      return kOptionError;
    }
    // Shared, because the maker below keeps it and passes it on to the source. Construction
    // reports trouble through ok() and error(), so test these before using it.
    auto fleet = std::make_shared<Fleet>(scenario, options.fleet.fleet, start.utc);
    if (!fleet->ok()) {
      std::cerr << fleet->error() << "\n";
      return kFileError;
    }
    // A fleet sent to MQTT leaves here, so the port and impairment options do not reach it.
    if (!options.fleet.mqttUrl.empty()) return runFleetToMqtt(*fleet, start, limits, options.fleet);
    makeSource = [fleet, limits](const RunStart& at, std::shared_ptr<UbxCommandInbox>) {
      return std::make_unique<FleetSource>(fleet, at, limits);
    };
  } else {
    auto model = std::make_shared<const ReceiverModel>(scenario, start.utc);
    if (!model->ok()) {
      std::cerr << model->error() << "\n";
      return kFileError;
    }
    if (!reportAisTargets(*model, std::cerr)) return kFileError;
    // The maker holds the model by shared pointer and the limits by value, so it depends on
    // nothing local to this block.
    makeSource = [model, limits](const RunStart& at, std::shared_ptr<UbxCommandInbox> commands) {
      return std::make_unique<ReceiverSource>(model, at, limits, std::move(commands));
    };
  }
  // One --seed repeats a run whole: the noise and the impairments.
  ImpairOptions impairOptions = options.impair;
  // options is const, so the seed goes into a copy. It is read after file and options are merged,
  // which makes a seed from either one count.
  impairOptions.values.seed = scenario.seed;
  const ImpairSettings impair = impairOptions.settings();
  if (!options.output.empty()) return runToOutput(makeSource, start, options, impair);
  // A u-blox module reads its port: polls and configuration come back in UBX.
  const bool readsCommands = !options.fleet.active() && scenario.protocol != WireProtocol::Nmea;
  return runToPort(makeSource, start.utc, readsCommands, options, impair);
}

}  // namespace

void addSimulateCommand(CLI::App& app, int& status) {
  // The option callbacks and the final callback share this object, which therefore lives on after
  // this function returns.
  auto options = std::make_shared<SimulateOptions>();
  CLI::App* command = app.add_subcommand(
      "simulate",
      "Act as a GPS receiver that moves: live time, position and satellites in valid "
      "sentences, one burst per epoch.");
  command->footer(
      "On a virtual port (the default, pty) the far end's path is printed first, on a network "
      "port what it is (on standard error). Runs until --duration or --count is reached, or "
      "Ctrl-C.\n\nExit status: 0 when done; 1 for a file or port error; 128 + N after signal N "
      "(130 for Ctrl-C); 2 when an option is refused.");
  options->port.addTo(*command);
  // Each table entry becomes an option that merely records its name and value, because the
  // scenario file has to be loaded before they are applied. The lambdas copy name, which ends with
  // its loop pass. A switch is stored with the value "yes", just as if that word had been given.
  for (const ScenarioOption& option : scenarioOptions()) {
    const std::string name(option.name);
    if (option.valueName.empty()) {  // a switch: given means yes
      command->add_flag_function(
          "--" + name,
          [options, name](std::int64_t) { options->settings.emplace_back(name, "yes"); },
          std::string(option.help));
      continue;
    }
    command
        ->add_option_function<std::string>(
            "--" + name,
            [options, name](const std::string& value) {
              options->settings.emplace_back(name, value);
            },
            std::string(option.help))
        ->type_name(std::string(option.valueName));
  }
  command->add_option("--scenario", options->scenarioPath,
                      "JSON scenario file; options given beside it replace its settings "
                      "(default none)");
  command->add_option("--output", options->output,
                      "Write to this file instead of a port; - for standard output, which then "
                      "carries the sentences alone (default: the port)");
  command
      ->add_option("--duration", options->duration,
                   "Seconds of simulated time to run (default 0: until Ctrl-C)")
      ->check(CLI::PositiveNumber);
  command
      ->add_option("--count", options->count,
                   "Bursts to send; with --fleet, epochs of every receiver's burst (default 0: "
                   "until Ctrl-C)")
      ->check(CLI::PositiveNumber);
  command->add_flag("--echo", options->echo, "Print what is sent (default off)");
  options->impair.addTo(*command, false);
  options->fleet.addTo(*command);
  // The whole run happens inside this callback, during the parse, so status must still exist then.
  command->callback([options, &status] { status = runSimulate(*options); });
}
