/*
 * Sends a source's departures to a sink, pass after pass, and ties that loop to a serial link.
 * startSourceSender() moves the parameters to the link's sender thread, runSourceSender() builds
 * the clock and sink from the link, runSource() repeats the passes, and playPass() waits, impairs
 * and writes. A result other than Finished ends the loop and is handed back up, so that the end of
 * a run is reported in one place.
 */
#include "transmit/source_sender.h"

#include <system_error>

#include "transmit/timed_sender.h"

RunEnd playPass(SendSource& source, PaceClock& clock, ImpairStage* impair,
                const DepartureSink& sink) {
  const PaceTime start = clock.now();
  while (auto departure = source.next()) {
    // Due times count from the start of the pass, so the time that writes take does not add up
    // over later departures.
    if (!clock.waitUntil(start + departure->due)) return RunEnd::Stopped;
    std::string bytes = std::move(departure->bytes);
    if (impair != nullptr) {
      ImpairedBytes impaired = impair->apply(bytes);
      if (impaired.delay.count() > 0 && !clock.waitUntil(clock.now() + impaired.delay)) {
        return RunEnd::Stopped;
      }
      bytes = std::move(impaired.bytes);
    }
    if (!bytes.empty() && !sink(bytes)) return RunEnd::WriteFailed;
  }
  if (impair != nullptr) {
    // Bytes that the stage held back go out once the source has no more departures.
    const std::string rest = impair->flush();
    if (!rest.empty() && !sink(rest)) return RunEnd::WriteFailed;
  }
  return RunEnd::Finished;
}

RunEnd runSource(SourceRun& run, std::string& error) {
  int passes = 0;
  while (true) {
    if (!run.source->startPass(error)) return RunEnd::SourceFailed;
    const RunEnd end = playPass(*run.source, *run.clock, run.impair, run.sink);
    if (end != RunEnd::Finished) return end;
    // Checked before the pause, so a limit of 1 returns right after its pass.
    if (run.passLimit > 0 && ++passes >= run.passLimit) return RunEnd::Finished;
    if (!run.clock->waitUntil(run.clock->now() + run.interval)) return RunEnd::Stopped;
  }
}

RunEnd runSourceSender(SerialLink& link, SourceSenderParams& params) {
  LinkPaceClock clock(link);
  PortRecord* port = link.portRecord();
  const StopRequested stop = link.stopCheck();
  SourceRun run;
  run.source = params.source.get();
  run.impair = params.impair.get();
  run.clock = &clock;
  run.interval = std::chrono::milliseconds(params.intervalMs);
  run.passLimit = params.passLimit;
  // Captures locals by reference, so the sink must not be used after this function returns;
  // runSource() is done with it by then.
  run.sink = [&](std::string_view bytes) {
    if (params.window != nullptr) {
      params.window->post(kEchoPanel, std::string(bytes), ReceiveTextKind::Echoed, false);
    }
    return writePort(bytes.data(), static_cast<int>(bytes.size()), *port, stop) == 1;
  };
  std::string error;
  const RunEnd end = runSource(run, error);
  if (params.window != nullptr) {
    if (!error.empty()) {
      params.window->post(kEchoPanel, error + "\r\n", ReceiveTextKind::Notice, true);
    }
    if (params.impair) {
      params.window->post(kEchoPanel, params.impair->counts().summary() + "\r\n",
                          ReceiveTextKind::Notice, true);
    }
  }
  return end;
}

bool startSourceSender(SerialLink& link, SourceSenderParams params) {
  auto shared = std::make_shared<SourceSenderParams>(std::move(params));
  try {
    // link is captured by reference and must outlive the thread; the parameters are shared because
    // std::function needs a copyable body.
    link.startSenderThread([&link, shared] {
      // A stop that comes after the last wait may not show in end, so the link is asked as well.
      const RunEnd end = runSourceSender(link, *shared);
      // Ended by itself (not by Stop or Disconnect): the owner shows Send again.
      if (end != RunEnd::Stopped && !link.writeStopped() && shared->window != nullptr) {
        shared->window->senderEnded();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
