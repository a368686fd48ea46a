/*
 * Reads the playback options and hands them on in two parts: settings() for playing the log and
 * cutting() for the gaps between its epochs. The check of each value sits with its option; the
 * rules between options are in checkPaceOptions(), which needs the finished parse and so must be
 * called after it.
 */
#include "cli/playback_options.h"

void PlaybackOptions::addTo(CLI::App& command) {
  command
      .add_option("--pace", pace,
                  "File playback: whole (the whole file per pass, as fast as the line takes "
                  "it) or recorded (each epoch at its time in the log)")
      ->check(CLI::IsMember({"whole", "recorded"}))
      ->capture_default_str()
      ->group("Playback");
  command
      .add_option("--speed-factor", speedFactor,
                  "With --pace recorded: play this many times faster, 0.1 to 100")
      ->check(CLI::Range(kMinSpeedFactor, kMaxSpeedFactor))
      ->capture_default_str()
      ->group("Playback");
  command
      .add_option("--max-gap", maxGap,
                  "With --pace recorded: a longer gap between epochs is shortened to this, s")
      ->check(CLI::Range(0.0, 86400.0))
      ->capture_default_str()
      ->group("Playback");
  command.add_option("--skip", skip, "With --pace recorded: start this far into the log, s")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str()
      ->group("Playback");
  command
      .add_flag("--restamp", restamp,
                "With --pace recorded: rewrite the time and date fields so that the first "
                "epoch is now, checksums recomputed (default: off)")
      ->group("Playback");
  command
      .add_option("--output", output,
                  "- to write the bytes to standard output instead of a port (default: the "
                  "port)")
      ->check(CLI::IsMember({"-"}))
      ->group("Playback");
}

PlaybackSettings PlaybackOptions::settings() const {
  PlaybackSettings settings;
  settings.speedFactor = speedFactor;
  settings.skipSeconds = skip;
  settings.restamp = restamp;
  return settings;
}

PlaybackCutting PlaybackOptions::cutting(int intervalMs) const {
  PlaybackCutting cutting;
  cutting.maxGapSeconds = maxGap;
  // The double divisor keeps fractions of a second: 250 ms gives 0.25, where whole-number division
  // would give 0.
  cutting.noTimeLineSeconds = intervalMs / 1000.0;
  return cutting;
}

void PlaybackOptions::checkPaceOptions(const CLI::App& command, bool fileGiven) const {
  if (recorded() && !fileGiven) {
    throw CLI::ValidationError("--pace recorded", "plays a file: give --file");
  }
  // Recorded playback may use all four options below; only the whole pace goes on to refuse them.
  if (recorded()) return;
  for (const char* name : {"--speed-factor", "--max-gap", "--skip", "--restamp"}) {
    // Counts what was typed, not what differs from the default, so --speed-factor 1 is refused
    // too.
    if (command.count(name) > 0) {
      throw CLI::ValidationError(name, "needs --pace recorded");
    }
  }
}
