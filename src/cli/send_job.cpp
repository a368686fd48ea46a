/*
 * Runs one send from a prepared job to its exit status. The job's text, file or recorded log first
 * becomes a SendSource; requestOf then moves that source into a SendRequest with the pass and
 * impairment settings, and runSession starts the session and blocks until it ends. Standard output
 * and a port differ in what surrounds this: the first keeps messages off the output, the second
 * connects, waits for delivery and disconnects.
 */
#include "cli/send_job.h"

#include <iostream>

#include "cli/file_output.h"
#include "cli/port_sending.h"
#include "cli/progress_line.h"
#include "transmit/pass_sources.h"
#include "transmit/port_output.h"
#include "transmit/send_preparation.h"
#include "transmit/send_session.h"

namespace {

// paced is set for a recorded log alone and decides whether a progress line is shown.
struct PreparedSource {
  std::unique_ptr<SendSource> source;
  bool paced = false;
};

// Loads what to send; false (after its message) for a file that cannot be played.
bool prepareSource(const SendJob& job, PreparedSource& prepared) {
  if (job.file.empty()) {
    prepared.source = std::make_unique<TextSource>(job.bytes);
    return true;
  }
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
  // This notice and the two below inform without stopping the send. They read the log, so they
  // have to come before it is moved into the source.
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
  prepared.source =
      std::make_unique<PlaybackSource>(std::move(log), job.playback.settings(), wallClockNow);
  return true;
}

// Moves the source out of prepared, so it can be called once for each PreparedSource; paced stays
// readable afterwards.
SendRequest requestOf(const SendJob& job, PreparedSource& prepared) {
  SendRequest request;
  request.source = std::move(prepared.source);
  request.impair = job.impair.settings();
  request.interval = std::chrono::milliseconds(job.intervalMs);
  // Without --loop there is one pass, whatever count holds. With it, --count 3 gives 3 passes and
  // the initial 0 sets no limit.
  request.passLimit = job.loop ? job.count : 1;
  request.tagBlocks = job.tagBlocks;
  return request;
}

// Starts the session and waits for its end, the progress line of a paced send showing meanwhile.
SendResult runSession(SendSession& session, SendRequest request, bool paced,
                      const PlaybackProgress& progress, const SignalStop& signals) {
  if (!session.start(std::move(request))) {
    std::cerr << kThreadFailedMessage << "\n";
    SendResult failed;
    failed.end = SendEnd::SourceFailed;
    return failed;
  }
  if (signals.signalled()) session.stop();  // Ctrl-C before the session took it
  std::unique_ptr<ProgressLine> line;
  // Destroyed on return, after wait() has delivered its result, so the line is finished before the
  // caller prints its messages.
  if (paced) line = std::make_unique<ProgressLine>(progress);
  return session.wait();
}

// Other ends, such as a stop by signal, do not count as failures.
bool failed(const SendResult& result) {
  return result.end == SendEnd::SourceFailed || result.end == SendEnd::WriteFailed;
}

int sendToStandardOutput(const SendJob& job, PreparedSource& prepared) {
  StoppablePaceClock clock;
  PrintingTarget printing;  // prints nothing here; tells the signal's exit status
  // Built before the session and the progress line start their threads, so that these inherit the
  // blocked signals. The clock is declared earlier and so outlives the callback that uses it.
  SignalStop signals([&] { clock.stop(); });
  FileOutput output(stdout);
  QuietTarget quiet;
  SendSession session(output, clock, quiet);
  const SendResult result =
      runSession(session, requestOf(job, prepared), prepared.paced, quiet.progress, signals);
  if (result.end == SendEnd::SourceFailed) std::cerr << result.error << "\n";
  if (result.impairCounts) std::cerr << result.impairCounts->summary() << "\n";
  // A signal outranks a failure: after Ctrl-C the status is 130 even when the session also ended
  // with a failed write.
  return signals.exitStatus(failed(result) && !signals.signalled() ? 1 : 0, printing);
}

int sendToPort(const SendJob& job, PreparedSource& prepared) {
  PrintingTarget target;
  target.showEchoed = job.echo;
  PortSending sending(job.port, target);
  // These names refer to the members of sending, which owns them; target is declared before it and
  // so outlives it.
  auto& [link, output, clock, session, signals] = sending;
  if (connectOrReport(link, job.port, target) != PortOpenError::None) return 1;
  PortDevice& device = *link.portRecord()->handle;
  // The port's record is used only after a successful connect. From here a write may stall for 5 s
  // before it fails.
  device.setStallLimit(kDeliveryLimit);
  SendRequest request = requestOf(job, prepared);
  // On a virtual port nothing is kept for nobody: give a reader time to open it first.
  request.listenerWait = kDeliveryLimit;
  // A loop ends with the window's notice; a single send words its own message.
  request.failureNotice = job.loop;
  const SendResult result =
      runSession(session, std::move(request), prepared.paced, target.progress, signals);
  if (!job.loop && result.end == SendEnd::WriteFailed) {
    target.report("Error : Writing to " + job.port.port + " failed: " + result.error, "");
    return 1;
  }
  // Only a signal cuts the wait for the last pass to be taken.
  if (!failed(result)) {
    device.waitUntilDelivered(kDeliveryLimit, [&] { return signals.signalled(); });
  }
  // Comes after the delivery wait, so that closing the port does not cut off bytes its peer has
  // yet to take. After a failed session there is no such wait.
  link.disconnect();
  return signals.exitStatus(failed(result) && !signals.signalled() ? 1 : 0, target);
}

}  // namespace

int runSendJob(const SendJob& job) {
  PreparedSource prepared;
  if (!prepareSource(job, prepared)) return 1;
  return job.playback.toStandardOutput() ? sendToStandardOutput(job, prepared)
                                         : sendToPort(job, prepared);
}
