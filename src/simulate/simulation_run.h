// A run of the simulated receiver: one burst per epoch until a limit, Stop or Disconnect.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "link/serial_link.h"
#include "simulate/epoch_schedule.h"
#include "simulate/receiver_model.h"
#include "simulate/sentence_writer.h"
#include "transmit/impair_stage.h"

// The clock a run waits with; tests give a fake one.
class BurstClock {
 public:
  virtual ~BurstClock() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  // Waits until the deadline; false when the run is to end instead.
  virtual bool waitUntil(std::chrono::steady_clock::time_point deadline) = 0;
};

// The monotonic clock, with a stop request that wakes a wait.
class StoppableClock : public BurstClock {
 public:
  std::chrono::steady_clock::time_point now() override;
  bool waitUntil(std::chrono::steady_clock::time_point deadline) override;
  void requestStop();
  bool stopped();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

struct RunLimits {
  std::int64_t count = 0;  // bursts; 0 for no limit
  double duration = 0;     // seconds of simulated time; 0 for no limit
};

// Returns false to end the run (a failed write).
using BurstSink = std::function<bool(const std::string& bytes, SimTime epoch)>;

// Sends one burst per epoch of the schedule. When the run starts late or falls behind by more
// than an epoch, it goes on with the current epoch (the model is a function of time, so nothing
// is lost). Returns the number of bursts sent; ended tells whether a limit ended the run.
std::int64_t runBursts(const ReceiverModel& model, const EpochSchedule& schedule, BurstClock& clock,
                       RunLimits limits, const BurstSink& sink, bool* ended = nullptr);

// Puts each burst through the impairment stage on its way to the sink; the stage's extra delay
// is waited on the run's clock. flushImpaired sends what the stage still holds (a burst held
// back), for a run that ended by itself.
BurstSink impairedSink(ImpairStage& stage, BurstClock& clock, BurstSink sink);
bool flushImpaired(ImpairStage& stage, const BurstSink& sink);

// The UTC and monotonic times a run starts at: the given start time or the system clock.
struct RunStart {
  SimTime utc;
  std::chrono::steady_clock::time_point steady;
};
RunStart runStartOf(const Scenario& scenario);

struct SimulationParams {
  std::shared_ptr<const ReceiverModel> model;  // built (and checked) before the start
  RunStart start;
  RunLimits limits;
  PostTarget* echo = nullptr;   // takes a copy of each burst before its write
  PostTarget* owner = nullptr;  // told when the run ends by itself
  // Null: bursts go out as written. Shared so the caller can read its counts after the run.
  std::shared_ptr<ImpairStage> impair;
};

// Runs the simulation in the link's sender slot; Stop and Disconnect end it like the timed
// sender. False when the thread cannot be created.
bool startSimulation(SerialLink& link, SimulationParams params);
void runSimulation(SerialLink& link, const SimulationParams& params);
