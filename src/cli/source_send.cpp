/*
 * Sends a prepared text, a whole file or a timed log to standard output or to a port.
 * runSourceSend loads the source first, so a file that cannot be loaded ends the run before a port
 * is opened, then hands it to one of the two senders. Both run the source through the optional
 * impairment stage and turn the way the run ended, together with a caught signal, into the exit
 * status. Notices go to standard error, since standard output may be carrying the sent bytes.
 */
#include "cli/source_send.h"

#include <cstdio>
#include <iostream>

#include "cli/progress_line.h"
#include "transmit/pass_sources.h"
#include "transmit/send_preparation.h"
#include "transmit/source_sender.h"
#include "transmit/timed_sender.h"

namespace {

// A paced source keeps a pointer to progress in this struct, so the struct must stay where it is
// until sending has ended; it is passed on by reference for that reason.
struct PreparedSource {
  std::unique_ptr<SendSource> source;
  PlaybackProgress progress;
  bool paced = false;
};

// Loads what to send; false (after its message) for a file that cannot be played.
bool prepareSource(const SourceSendJob& job, PreparedSource& prepared) {
  if (job.file.empty()) {
    prepared.source = std::make_unique<TextSource>(job.bytes);
    return true;
  }
  // The file is opened here rather than at the first pass, so one that cannot be opened is
  // reported before sending starts.
  if (!job.playback.recorded()) {
    auto file = openSendFile(job.file);
    if (!file) {
      std::cerr << sendFileCheckMessage(SendFileCheck::CannotOpen) << "\n";
      return false;
    }
    prepared.source = std::make_unique<WholeFileSource>(job.file, std::move(file));
    return true;
  }
  const PlaybackCutting cutting = job.playback.cutting(job.intervalMs);
  PlaybackLog log;
  switch (loadPlaybackLog(job.file, cutting, log)) {
    case PlaybackLoad::CannotOpen:
      std::cerr << sendFileCheckMessage(SendFileCheck::CannotOpen) << "\n";
      return false;
    case PlaybackLoad::NoSentences:
      std::cerr << "Error : " << job.file << " holds no NMEA sentences to play.\n";
      return false;
    case PlaybackLoad::Ok:
      break;
  }
  // This notice and the two after it are warnings: the log is still played.
  if (const std::string notice = untimedNotice(log, cutting); !notice.empty()) {
    std::cerr << notice << "\n";
  }
  if (log.backwardTimes > 0) {
    std::cerr << "Notice : " << log.backwardTimes
              << " time(s) go backwards in the log; those epochs are sent at once.\n";
  }
  if (log.shortenedGaps > 0) {
    std::cerr << "Notice : " << log.shortenedGaps << " gap(s) longer than " << cutting.maxGapSeconds
              << " s are shortened to it.\n";
  }
  prepared.paced = true;
  // log is moved away here, so the notices above have to read its counts first.
  prepared.source = std::make_unique<PlaybackSource>(std::move(log), job.playback.settings(),
                                                     &prepared.progress, wallClockNow);
  return true;
}

int sendToStandardOutput(const SourceSendJob& job, PreparedSource& prepared) {
  StoppablePaceClock clock;
  PrintingTarget target;  // prints nothing here; tells the signal's exit status
  // The handler refers to clock, so clock is declared earlier: locals are destroyed in reverse
  // order and the clock outlives the handler.
  SignalStop signals([&] { clock.stop(); });
  std::unique_ptr<ImpairStage> impair = job.impair.makeStage();
  SourceRun run;
  run.source = prepared.source.get();
  run.impair = impair.get();
  run.clock = &clock;
  run.interval = std::chrono::milliseconds(job.intervalMs);
  // Without loop the count is ignored: loop false with count 5 still makes one pass.
  run.passLimit = job.loop ? job.count : 1;
  // Flushing each piece keeps the pacing visible to a reader on a pipe, where stdout would
  // otherwise hold bytes back until its buffer fills. A short write or a failed flush returns
  // false.
  run.sink = [](std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
  };
  std::string error;
  // The inner block destroys the progress line before the error and the summary are printed.
  RunEnd end;
  {
    std::unique_ptr<ProgressLine> progress;
    if (prepared.paced) progress = std::make_unique<ProgressLine>(prepared.progress);
    end = runSource(run, error);
  }
  if (!error.empty()) std::cerr << error << "\n";
  if (impair) std::cerr << impair->counts().summary() << "\n";
  const bool failed = end == RunEnd::SourceFailed || end == RunEnd::WriteFailed;
  // A failure after a signal is not passed on as 1; exitStatus then settles the status from the
  // signal.
  return signals.exitStatus(failed && !signals.signalled() ? 1 : 0, target);
}

int sendToPort(const SourceSendJob& job, PreparedSource& prepared) {
  PrintingTarget target;
  target.showEchoed = job.echo;
  SerialLink link(job.port.comMap(), target);
  // link and target are declared before signals because the handler uses both.
  SignalStop signals([&] {
    link.requestStop();
    target.stop();
  });
  if (connectOrReport(link, job.port, target) != PortOpenError::None) return 1;
  if (signals.signalled()) link.requestStop();  // Ctrl-C while the port was opening
  PortDevice& device = *link.portRecord()->handle;
  device.setStallLimit(kDeliveryLimit);
  // On a virtual port nothing is kept for nobody: give a reader time to open it first.
  device.waitForListener(kDeliveryLimit, link.stopCheck());
  SourceSenderParams params;
  // Only the source moves; the progress it writes to stays in prepared, which outlives the run.
  params.source = std::move(prepared.source);
  params.impair = job.impair.makeStage();
  params.window = &target;
  params.intervalMs = job.intervalMs;
  params.passLimit = job.loop ? job.count : 1;
  RunEnd end;
  {
    std::unique_ptr<ProgressLine> progress;
    if (prepared.paced) progress = std::make_unique<ProgressLine>(prepared.progress);
    end = runSourceSender(link, params);
  }
  const bool failed = end == RunEnd::SourceFailed || end == RunEnd::WriteFailed;
  // The wait has to come before disconnect, so that the last bytes can still reach the far end.
  // After a failure it is skipped.
  if (!failed) device.waitUntilDelivered(kDeliveryLimit, link.stopCheck());
  link.disconnect();
  return signals.exitStatus(failed && !signals.signalled() ? 1 : 0, target);
}

}  // namespace

// Plain text with an active impairment takes this road too, even without a file.
bool needsSourceSend(const PlaybackOptions& playback, const ImpairOptions& impair) {
  return playback.recorded() || playback.toStandardOutput() || impair.settings().active();
}

int runSourceSend(const SourceSendJob& job) {
  PreparedSource prepared;
  if (!prepareSource(job, prepared)) return 1;
  return job.playback.toStandardOutput() ? sendToStandardOutput(job, prepared)
                                         : sendToPort(job, prepared);
}
