/*
 * Opens a port, prints and optionally decodes, counts and logs what arrives, and ends with an exit
 * status. runMonitor sets up the PrintingTarget, the link and the SignalStop in that order, starts
 * receiving and then sleeps in waitForEnd() until a signal, a read failure or broken output stops
 * the target. The receive side feeds SentenceStatistics through the tap, and LiveTable reads
 * snapshots of it from its own thread. After the disconnect the log is finished, the final table
 * printed and the JSON written.
 */
#include "cli/monitor_command.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "cli/decoding_choice.h"
#include "cli/port_session.h"
#include "cli/statistics_output.h"
#include "link/port_record.h"
#include "receive/port_reader.h"
#include "receive/receive_tap.h"
#include "receive/received_sentence_decoder.h"
#include "transmit/send_preparation.h"

namespace {

struct MonitorOptions {
  PortOptions port;
  bool decode = false;
  bool original = false;
  bool verdicts = false;
  std::string log;
  bool stats = false;
  std::string statsJson;
  bool timestamps = false;
  std::string filter;
};

// Redraws the statistics table in place once a second until stopped.
class LiveTable {
 public:
  explicit LiveTable(const SentenceStatistics& statistics)
      : statistics_(statistics), thread_([this] { run(); }) {}
  ~LiveTable() {
    {
      // Set under the lock, so run() cannot test the flag, miss the wake and sleep out its second.
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    std::size_t shownLines = 0;
    do {
      const std::string table = statisticsTable(statistics_.snapshot(), true);
      // Back to the first line of the last table, and clear from there down.
      if (shownLines > 0) std::cout << "\x1b[" << shownLines << "F";
      std::cout << "\x1b[J" << table << std::flush;
      // Each line end moved the cursor one line down: after a table with 12 of them the next pass
      // goes up 12 lines, to where this one began.
      shownLines = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
    } while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopped_; }));
  }

  const SentenceStatistics& statistics_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  // Declared last, so the mutex, the condition and the flag exist before run() starts.
  std::thread thread_;
};

bool writeStatisticsJson(const std::string& path, const SentenceStatistics& statistics,
                         const std::optional<std::vector<TopicCount>>& topics) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << statisticsJson(statistics.snapshot(), topics ? &*topics : nullptr) << '\n';
  // Closed before the test, since buffered output may fail only when it is flushed.
  out.close();
  if (out) return true;
  std::cerr << "ezerozade-cli monitor: cannot write " << path << ": " << std::strerror(errno)
            << '\n';
  return false;
}

// The counts per topic of a port that receives by topic (MQTT); nothing for the others.
std::optional<std::vector<TopicCount>> topicCountsOf(SerialLink& link) {
  const PortRecord* record = link.portRecord();
  if (record == nullptr) return std::nullopt;
  // A handle of another kind, or none at all, gives a null pointer here and so no counts.
  const auto* source = dynamic_cast<const TopicCountSource*>(record->handle.get());
  if (source == nullptr) return std::nullopt;
  return source->topicCounts();
}

int runMonitor(const MonitorOptions& options) {
  const bool counting = options.stats || !options.statsJson.empty();
  // A redrawn table needs the terminal to itself, so received and decoded text is kept off it;
  // piped output keeps the text and gets one table at the end.
  const bool liveTable = options.stats && isatty(STDOUT_FILENO) == 1;
  PrintingTarget target;
  target.showReceived = !liveTable;
  target.showDecoded = options.decode && !liveTable;
  target.endOnReadFailure = true;
  target.logPath = options.log;
  target.filter = SentenceFilter(options.filter);
  auto switches = std::make_shared<DecodingSwitches>();
  switches->modern = !options.original;
  switches->showRefused = options.verdicts;
  SentenceStatistics statistics;
  ReceiveTap tap(&statistics, nullptr, switches.get());
  target.stampLog = options.timestamps;
  SerialLink link(options.port.comMap(), target);
  // Comes before the connect so that threads started from here on, LiveTable's among them, inherit
  // the blocked signals.
  SignalStop signals([&] { target.stop(); });
  if (connectOrReport(link, options.port, target) != PortOpenError::None) return 1;
  // The tap is handed over only when statistics are wanted.
  if (startReceiving(link, 0, true, switches, counting ? &tap : nullptr) != 0) {
    target.report(kThreadFailedMessage, "");
    return 1;
  }
  std::optional<std::vector<TopicCount>> topics;
  {
    // The block ends the table's thread before the final table goes to the same output.
    std::unique_ptr<LiveTable> table;
    if (liveTable) table = std::make_unique<LiveTable>(statistics);
    target.waitForEnd();
    // Read before the disconnect, because the counts come through the link's port record.
    topics = topicCountsOf(link);
    link.disconnect();
  }
  target.finishLog();
  if (options.stats) {
    // Goes through std::cout because the target's own write() prints nothing once stopped.
    std::cout << (liveTable ? "" : "\n") << statisticsTable(statistics.snapshot(), true);
    if (topics) std::cout << topicTable(*topics);
  }
  // Written after a signal too, since waitForEnd() returns normally then; without a path it counts
  // as written.
  const bool written =
      options.statsJson.empty() || writeStatisticsJson(options.statsJson, statistics, topics);
  // A signal outranks the 1: Ctrl-C gives 130 even if the file could not be written.
  return signals.exitStatus(target.readFailedSeen() || !written ? 1 : 0, target);
}

}  // namespace

void addMonitorCommand(CLI::App& app, int& status) {
  // Shared with the callback, which CLI11 runs after this function has returned.
  auto options = std::make_shared<MonitorOptions>();
  CLI::App* command = app.add_subcommand(
      "monitor", "Print what arrives on a serial or network port, raw, until Ctrl-C.");
  command->footer(
      "Prints the bytes as they arrive, byte for byte, until Ctrl-C or SIGTERM. On a virtual "
      "port (the default, pty) the far end's path is printed first. Nothing is written to a file "
      "unless --log names one. A tcp: port that is refused or lost is connected to again."
      "\n\nExit status: 0 when it ends without error; 1 for a port "
      "error (also a port that cannot be bound, a host that does not resolve), when the device "
      "hangs up or is removed, or when the statistics file cannot be "
      "written; 128 + N after signal N (130 for "
      "Ctrl-C); 2 when an argument is refused.");
  options->port.addTo(*command);
  command->add_flag("--decode", options->decode,
                    "Also print the description of every decoded sentence (default: off)");
  addDecodingChoice(*command, options->original);
  command->add_flag("--verdicts", options->verdicts,
                    "After a sentence that is not decoded, print its checksum verdict and the "
                    "reason: \"Refused, checksum invalid: GGA, Invalid Checksum\" (default: off)");
  command->add_option(
      "--filter", options->filter,
      "Print only these lines and what is said of them: a comma-separated list; letters alone "
      "name sentences (GGA any talker, GNGGA one talker, PGRME or PGRM proprietary, VDM AIS), "
      "anything else (with a blank, digit or punctuation, or in double quotes) is text found "
      "anywhere in the line, ignoring case; \"!\" before a token leaves its lines out. The log "
      "and the statistics take everything; default: everything");
  auto* log = command->add_option(
      "--log", options->log,
      "Append what the window's receive log would hold to this file (text mode), notices "
      "included; default: no log");
  // Depends on --log because the stamps exist only in the log file, not in what is printed.
  command
      ->add_flag("--timestamps", options->timestamps,
                 "The log holds the received lines alone, each after its receive time "
                 "(ISO 8601 UTC with milliseconds and a blank), for playback at their pace "
                 "(default: off)")
      ->needs(log);
  command->add_flag("--stats", options->stats,
                    "Count sentences per talker and type; on a terminal show only the table, "
                    "redrawn in place once a second, else print it once at the end; default: "
                    "off");
  command->add_option("--stats-json", options->statsJson,
                      "At the end (also after SIGINT or SIGTERM) write the statistics as JSON "
                      "to this file; default: none");
  command->callback([options, &status] { status = runMonitor(*options); });
}
