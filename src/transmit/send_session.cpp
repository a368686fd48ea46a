/*
 * Runs one send request at a time on the output's sender thread. start() hands the request to
 * run(), which loops over passes; playPass() waits for each departure, takes it through the
 * optional impairment and tag stages, and lets send() echo and write it. The first outcome other
 * than Finished ends the loop, and report() posts what is left to say. The owner and the run share
 * the clock, through which stop() ends the waits, and result_, which is read after waiting for the
 * sender.
 */
#include "transmit/send_session.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace {

// Lines sent as they stand carry the time they leave.
std::int64_t unixSecondsNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string writeFailureNotice(const std::string& reason) {
  return "Error : Writing to the port failed (" + reason + "); sending stopped.";
}

SendSession::SendSession(SendOutput& output, PaceClock& clock, PostTarget& target)
    : output_(output), clock_(clock), target_(target) {}

SendSession::~SendSession() {
  // The sender's body captures this, so the thread must have ended before the members go.
  stop();
  output_.waitForSender();
}

bool SendSession::start(SendRequest request) {
  // The previous run uses clock_ and result_ too, so it has to be over before the clock is
  // rearmed.
  output_.waitForSender();
  clock_.rearm();
  // Set before the thread starts: a very short run may already be back at Idle when startSender
  // returns, and that must not be overwritten.
  state_ = State::Sending;
  // std::function needs a copyable body, and a request that owns its source by unique_ptr cannot
  // be copied, so the lambda shares it.
  auto shared = std::make_shared<SendRequest>(std::move(request));
  try {
    output_.startSender([this, shared] {
      result_ = run(*shared);
      report(*shared, result_);
    });
  } catch (const std::system_error&) {
    state_ = State::Idle;
    return false;
  }
  return true;
}

void SendSession::stop() {
  clock_.stop();
}

SendResult SendSession::wait() {
  output_.waitForSender();
  return result_;
}

SendResult SendSession::run(SendRequest& request) {
  SendResult result;
  std::unique_ptr<ImpairStage> impair;
  if (request.impair.active()) impair = std::make_unique<ImpairStage>(request.impair);
  std::optional<TagBlockLines> tags;
  if (request.tagBlocks) tags.emplace();
  if (request.listenerWait.count() > 0) output_.waitForListener(request.listenerWait);
  int passes = 0;
  while (true) {
    const PaceTime start = clock_.now();
    if (!request.source->startPass(start, result.error)) {
      result.end = SendEnd::SourceFailed;
      break;
    }
    if (passes == 0) postProgress(*request.source);
    result.end = playPass(*request.source, start, impair.get(), tags ? &*tags : nullptr, result);
    if (result.end != SendEnd::Finished) break;
    // The pause starts once the pass is on the line, not when the driver took it.
    output_.waitForLine();
    // With a limit of 2 the first pass counts to 1 and pauses; the second reaches 2 and ends
    // without a pause.
    if (request.passLimit > 0 && ++passes >= request.passLimit) break;
    if (!clock_.waitUntil(clock_.now() + request.interval)) {
      result.end = SendEnd::Stopped;
      break;
    }
  }
  if (impair) result.impairCounts = impair->counts();
  return result;
}

SendEnd SendSession::playPass(SendSource& source, PaceTime start, ImpairStage* impair,
                              TagBlockLines* tags, SendResult& result) {
  PaceTime lastLeft = start;
  while (auto departure = source.next(lastLeft)) {
    if (!clock_.waitUntil(start + departure->due)) return SendEnd::Stopped;
    for (const std::string& notice : departure->notices) {
      target_.post(kEchoPanel, notice + "\r\n", ReceiveTextKind::Notice, true);
    }
    std::string bytes = std::move(departure->bytes);
    if (impair != nullptr) {
      ImpairedBytes impaired = impair->apply(bytes);
      // The extra delay does not move start: with departures due at 1000 and 2000 ms, holding the
      // first for 300 ms leaves the second due at 2000 ms.
      if (impaired.delay.count() > 0 && !clock_.waitUntil(clock_.now() + impaired.delay)) {
        return SendEnd::Stopped;
      }
      bytes = std::move(impaired.bytes);
    }
    if (tags != nullptr) bytes = tags->stamp(bytes, unixSecondsNow());
    if (!bytes.empty()) {
      if (const SendEnd end = send(bytes, result); end != SendEnd::Finished) return end;
    }
    ++result.departures;
    postProgress(source);
    lastLeft = clock_.now();
  }
  // What the stage still holds goes out after the last departure; a stopped or failed pass has
  // returned before this.
  if (impair != nullptr) {
    std::string rest = impair->flush();
    if (tags != nullptr) rest = tags->stamp(rest, unixSecondsNow());
    if (!rest.empty()) return send(rest, result);
  }
  return SendEnd::Finished;
}

void SendSession::postProgress(const SendSource& source) {
  if (const auto progress = source.progress()) {
    target_.sendProgress(progress->positionMs, progress->totalMs);
  }
}

// A copy goes to the target before the write, so the echo shows what was meant to go out.
// Finished when the bytes were written.
SendEnd SendSession::send(std::string_view bytes, SendResult& result) {
  target_.post(kEchoPanel, std::string(bytes), ReceiveTextKind::Echoed, false);
  switch (output_.write(bytes)) {
    case WriteResult::Written:
      return SendEnd::Finished;
    case WriteResult::Stopped:
      return SendEnd::Stopped;
    case WriteResult::Failed:
      break;
  }
  result.error = output_.lastError();
  return SendEnd::WriteFailed;
}

void SendSession::report(const SendRequest& request, const SendResult& result) {
  if (result.end == SendEnd::SourceFailed) {
    target_.post(kEchoPanel, result.error + "\r\n", ReceiveTextKind::Notice, true);
  }
  if (result.end == SendEnd::WriteFailed && request.failureNotice) {
    target_.post(kEchoPanel, writeFailureNotice(result.error) + "\r\n", ReceiveTextKind::Notice,
                 true);
  }
  if (result.impairCounts) {
    target_.post(kEchoPanel, result.impairCounts->summary() + "\r\n", ReceiveTextKind::Notice,
                 true);
  }
  // Idle comes before senderEnded(), so an owner that reacts to the call already finds the session
  // idle. A stop after the last wait can leave the result at Finished, which is why the clock is
  // asked as well.
  state_ = State::Idle;
  // Ended by itself, not by Stop or Disconnect: the owner shows Send again.
  if (result.end != SendEnd::Stopped && !clock_.stopped()) target_.senderEnded();
}
