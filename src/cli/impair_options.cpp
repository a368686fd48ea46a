/*
 * Collects the impairment options of a sending command and turns them into the settings of the
 * impairment stage. addTo binds all options but the line end directly to values, so the object
 * must outlive the parse and stay where it is; the line end is held as a word, and settings()
 * translates it. The table kLineEnds serves both the check and the translation, so a word added
 * there is accepted and understood.
 */
#include "cli/impair_options.h"

namespace {

const std::pair<std::string, LineEndChoice> kLineEnds[] = {{"asis", LineEndChoice::AsGiven},
                                                           {"crlf", LineEndChoice::CrLf},
                                                           {"lf", LineEndChoice::Lf},
                                                           {"cr", LineEndChoice::Cr}};

// value is bound by reference: its current content becomes the default shown in the help and stays
// if the option is absent.
void addShare(CLI::App& command, const std::string& name, double& value, const std::string& what) {
  command.add_option(name, value, "Share of sentences " + what + ", percent 0 to 100")
      ->check(CLI::Range(0.0, 100.0))
      ->capture_default_str()
      ->group("Impairments");
}

}  // namespace

void ImpairOptions::addTo(CLI::App& command, bool withSeed) {
  addShare(command, "--impair-checksum", values.checksumPercent, "sent with a wrong checksum");
  addShare(command, "--impair-drop", values.dropPercent, "left out");
  addShare(command, "--impair-truncate", values.truncatePercent,
           "cut off at a random point (the line end kept)");
  addShare(command, "--impair-duplicate", values.duplicatePercent, "sent twice");
  addShare(command, "--impair-garbage", values.garbagePercent, "preceded by 1 to 16 random bytes");
  std::vector<std::string> ends;
  for (const auto& [name, choice] : kLineEnds) ends.push_back(name);
  command
      .add_option("--line-end", lineEnd,
                  "Line end of every line sent: asis (as the source gives it), crlf, lf or cr")
      ->check(CLI::IsMember(ends))
      ->capture_default_str()
      ->group("Impairments");
  command
      .add_option("--jitter", values.jitterMs, "Extra delay of each send, random from 0 to MS ms")
      ->check(CLI::Range(0, 60000))
      ->capture_default_str()
      ->group("Impairments");
  command
      .add_option("--impair-burst", values.burstEpochs,
                  "Hold back this many epochs (sends) and send them at once; 1 for none")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str()
      ->group("Impairments");
  // Comes last, so that a command with its own --seed gets every other option; a second --seed
  // would make CLI11 throw.
  if (!withSeed) return;
  command
      .add_option("--seed", values.seed, "Seed of the impairments: the same seed, the same bytes")
      ->capture_default_str()
      ->group("Impairments");
}

ImpairSettings ImpairOptions::settings() const {
  // The copy leaves values untouched: with lineEnd "crlf" only the returned settings get
  // LineEndChoice::CrLf.
  ImpairSettings settings = values;
  for (const auto& [name, choice] : kLineEnds) {
    if (name == lineEnd) settings.lineEnd = choice;
  }
  return settings;
}
