/*
 * Registers the `send` subcommand and turns its parsed options into a SendJob. CLI11 fills one
 * shared SendOptions during the parse; the command's callback then notes whether a text or a file
 * was given, has the pace options checked and calls runSend, whose result becomes the exit status.
 * A text or the samples become bytes here, while a file is checked and passed on by its path.
 */
#include "cli/send_command.h"

#include <iostream>
#include <memory>
#include <sstream>

#include "cli/port_session.h"
#include "cli/send_job.h"
#include "transmit/sample_sentences.h"
#include "transmit/send_preparation.h"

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
  bool tagBlocks = false;
};

// Splits at commas without trimming: "GGA,,VTG" yields an empty name in the middle, a trailing
// comma adds nothing, and an empty list yields no names.
std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) names.push_back(name);
  return names;
}

// A CLI11 check: an empty result accepts the list, other text is the reason for refusing it. It
// also keeps unknown names from sampleText, which uses findSample's pointer without testing it.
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
    // The pointer's distance from the start of the table is the sample's index. A name listed
    // twice sets the same flag again, so "GGA,GGA" selects GGA once.
    checked[static_cast<std::size_t>(findSample(name) - kSampleSentences.data())] = true;
  }
  return buildSampleText(checked);
}

int runSend(const SendOptions& options) {
  SendJob job;
  if (options.fileGiven) {
    // Checked before the port is opened, so a refused file costs no connection. The job opens the
    // file again later and reports a failure of its own.
    const SendFileCheck check = checkSendFile(options.file);
    if (check != SendFileCheck::Ok) {
      std::cerr << sendFileCheckMessage(check) << "\n";
      return 1;
    }
    job.file = options.file;
  } else {
    job.bytes = expandLineEnds(options.textGiven ? options.text : sampleText(options.samples));
    if (job.bytes.empty()) {
      std::cerr << kEmptyTextMessage << "\n";
      return 1;
    }
  }
  job.port = options.port;
  job.loop = options.loop;
  job.intervalMs = options.interval;
  job.count = options.count;
  job.echo = options.echo;
  job.playback = options.playback;
  job.impair = options.impair;
  job.tagBlocks = options.tagBlocks;
  return runSendJob(job);
}

}  // namespace

void addSendCommand(CLI::App& app, int& status) {
  // CLI11 keeps references to these fields and writes them during the parse, after this function
  // has returned. The callback's copy of the pointer keeps them alive until then; status is held
  // by reference and must outlive the parse too.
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
  // Exclusion looks at options given on the command line, so the default sample list does not
  // clash with --text or --file.
  samples->excludes(text)->excludes(file);
  text->excludes(file);
  auto* loop = command->add_flag("--loop", options->loop,
                                 "Repeat the sending in passes (default: send once)");
  command->add_option("--interval", options->interval, "Pause between passes, ms")
      ->check(CLI::IsMember(wordsOf<int>(kLoopIntervals)))
      ->capture_default_str();
  // The initial 0 means no limit and cannot be typed, since the check takes positive numbers
  // alone.
  command->add_option("--count", options->count, "Stop after this many passes (default: no limit)")
      ->check(CLI::PositiveNumber)
      ->needs(loop);
  auto* echo = command->add_flag("--echo", options->echo, "Print what is sent (default: off)");
  command->add_flag("--tag-blocks", options->tagBlocks,
                    "Put a tag block \\s:ezerozade,c:UNIXTIME,n:LINE*hh\\ before each line, with "
                    "the time it is sent (default: off)");
  options->playback.addTo(*command);
  options->impair.addTo(*command);
  // The lookup must follow the addTo calls above: --output is not registered in this function, and
  // get_option throws for a name the command does not have yet.
  echo->excludes(command->get_option("--output"));
  command->callback([options, command, text, file, &status] {
    options->textGiven = text->count() > 0;
    options->fileGiven = file->count() > 0;
    options->playback.checkPaceOptions(*command, options->fileGiven);
    status = runSend(*options);
  });
}
