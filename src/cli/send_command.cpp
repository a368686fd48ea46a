#include "cli/send_command.h"

#include <iostream>
#include <memory>
#include <sstream>

#include "cli/port_session.h"
#include "cli/source_send.h"
#include "transmit/sample_sentences.h"
#include "transmit/send_preparation.h"
#include "transmit/timed_sender.h"

namespace {

struct SendOptions {
  PortOptions port;
  std::string samples = "GGA,VTG";
  std::string text;
  std::string file;
  bool loop = false;
  int interval = 1000;
  int count = 0;
  bool echo = false;
  bool textGiven = false;  // --text "" is an empty text, not the samples
  bool fileGiven = false;
  PlaybackOptions playback;
  ImpairOptions impair;
};

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) names.push_back(name);
  return names;
}

std::string checkSamples(const std::string& list) {
  const auto names = splitList(list);
  if (names.empty()) return "name at least one sample";
  for (const auto& name : names) {
    if (findSample(name) == nullptr) {
      return "unknown sample " + name +
             " (use GGA, GSA, GSV, RMC, GLL, VTG, WPL, AAM, APB, BOD, BWC, RMB, RTE, XTE, HDG, "
             "ZDA, MSK, MSS, PGRME or PGRMZ)";
    }
  }
  return "";
}

// The samples' text as the selection dialog builds it: its own order, whatever the list's.
std::string sampleText(const std::string& list) {
  std::array<bool, 20> checked{};
  for (const auto& name : splitList(list)) {
    checked[static_cast<std::size_t>(findSample(name) - kSampleSentences.data())] = true;
  }
  return buildSampleText(checked);
}

int runSend(const SendOptions& options) {
  const bool fileMode = options.fileGiven;
  std::string bytes;
  if (fileMode) {
    const SendFileCheck check = checkSendFile(options.file);
    if (check != SendFileCheck::Ok) {
      std::cerr << sendFileCheckMessage(check) << "\n";
      return 1;
    }
  } else {
    bytes = expandLineEnds(options.textGiven ? options.text : sampleText(options.samples));
    if (bytes.empty()) {
      std::cerr << kEmptyTextMessage << "\n";
      return 1;
    }
  }
  if (needsSourceSend(options.playback, options.impair)) {
    return runSourceSend({options.port, std::move(bytes), options.file, options.loop,
                          options.interval, options.count, options.echo, options.playback,
                          options.impair});
  }

  PrintingTarget target;
  target.showEchoed = options.echo;
  SerialLink link(options.port.comMap(), target);
  SignalStop signals([&] {
    link.requestStop();
    target.stop();
  });
  if (connectOrReport(link, options.port, target) != PortOpenError::None) return 1;
  if (signals.signalled()) link.requestStop();  // Ctrl-C while the port was opening
  PortDevice& device = *link.portRecord()->handle;
  device.setStallLimit(kDeliveryLimit);
  // On a virtual port nothing is kept for nobody: give a reader time to open it first.
  device.waitForListener(kDeliveryLimit, link.stopCheck());
  const auto writeFailed = [&] {
    target.report("Error : Writing to " + options.port.port + " failed: " + device.lastError(), "");
    return 1;
  };

  std::unique_ptr<TextModeReader> file;
  if (fileMode) {
    file = openSendFile(options.file);
    if (!file) {
      std::cerr << sendFileCheckMessage(SendFileCheck::CannotOpen) << "\n";
      return 1;
    }
  }
  PostTarget* echo = options.echo ? &target : nullptr;
  std::atomic<bool> loopFailed = false;
  if (!options.loop) {
    const int result = fileMode ? sendFileBlocks(*file, *link.portRecord(), echo, link)
                                : sendTextOnce(link, bytes, echo);
    if (result != 1 && !link.writeStopped()) return writeFailed();
    if (fileMode) waitForLine(*link.portRecord(), link.stopCheck());
  } else {
    SenderParams params;
    params.fileMode = fileMode;
    params.window = &target;
    params.port = link.portRecord();
    params.file = std::move(file);
    params.path = options.file;
    params.text = std::move(bytes);
    params.intervalMs = options.interval;
    params.passLimit = options.count;
    params.onFailure = [&loopFailed] { loopFailed = true; };
    if (!startSender(link, std::move(params))) {
      std::cerr << kThreadFailedMessage << "\n";
      return 1;
    }
    target.waitForEnd();
    link.requestStop();  // a signal or a broken output ends the loop too
    link.waitForSender();
  }
  // The link is stopped by now; only a signal cuts the wait for the last pass to be taken.
  if (!loopFailed) device.waitUntilDelivered(kDeliveryLimit, [&] { return signals.signalled(); });
  link.disconnect();
  return signals.exitStatus(loopFailed ? 1 : 0, target);
}

}  // namespace

void addSendCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<SendOptions>();
  CLI::App* command = app.add_subcommand(
      "send",
      "Act as a GPS receiver: send NMEA sentences to a serial or network port, once or in a loop.");
  command->footer(
      "Without --text or --file the built-in samples are sent (GGA and VTG unless --samples "
      "names others). Without --loop everything is sent once; with it, passes repeat after "
      "every --interval until --count passes are done or Ctrl-C. On a virtual port (the "
      "default, pty) the far end's path is printed first, on a network port what it is (on "
      "standard error).\n\nExit status: 0 when all was "
      "sent; 1 for a port or file error (also a port that cannot be bound, a host that does not "
      "resolve), an empty --text or --file, a failed write, a port that "
      "takes no byte for 5 s, or a loop whose file cannot be opened again; 128 + N after "
      "signal N (130 for Ctrl-C); 2 when an argument is refused.");
  options->port.addTo(*command);
  auto* samples = command
                      ->add_option("--samples", options->samples,
                                   "Built-in samples to send, by mnemonic (PGRME and PGRMZ by "
                                   "address), comma-separated")
                      ->check(checkSamples)
                      ->capture_default_str();
  auto* text =
      command->add_option("--text", options->text, "Text to send; each LF goes out as CR LF");
  auto* file = command->add_option("--file", options->file,
                                   "File to send as read in text mode (a log played back)");
  samples->excludes(text)->excludes(file);
  text->excludes(file);
  auto* loop = command->add_flag("--loop", options->loop,
                                 "Repeat the sending in passes (default: send once)");
  command->add_option("--interval", options->interval, "Pause between passes, ms")
      ->check(CLI::IsMember(wordsOf<int>(kLoopIntervals)))
      ->capture_default_str();
  command->add_option("--count", options->count, "Stop after this many passes (default: no limit)")
      ->check(CLI::PositiveNumber)
      ->needs(loop);
  auto* echo = command->add_flag("--echo", options->echo, "Print what is sent (default: off)");
  options->playback.addTo(*command);
  options->impair.addTo(*command);
  echo->excludes(command->get_option("--output"));
  command->callback([options, command, text, file, &status] {
    options->textGiven = text->count() > 0;
    options->fileGiven = file->count() > 0;
    options->playback.checkPaceOptions(*command, options->fileGiven);
    status = runSend(*options);
  });
}
