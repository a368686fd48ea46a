/*
 * Gives a pass its bytes, from a text in one departure or from a file block by block.
 */
#include "transmit/pass_sources.h"

#include "transmit/send_preparation.h"

bool TextSource::startPass(PaceTime, std::string&) {
  given_ = false;
  return true;
}

std::optional<Departure> TextSource::next(PaceTime) {
  if (given_) return std::nullopt;
  given_ = true;
  return Departure{bytes_, {}};
}

bool WholeFileSource::startPass(PaceTime, std::string& error) {
  // The file handed in serves the first pass; used_ makes each later pass open the path again, as
  // a null first file does.
  if (!file_ || used_) file_ = openSendFile(path_);
  used_ = true;
  if (!file_) {
    error = "Error : Cannot open \"" + path_ + "\" again for the next pass; sending stopped.";
    return false;
  }
  return true;
}

std::optional<Departure> WholeFileSource::next(PaceTime) {
  if (!file_ || file_->atEnd()) return std::nullopt;
  std::string block(kFileBlockSize, '\0');
  block.resize(file_->read(block.data(), block.size()));
  if (block.empty()) return std::nullopt;
  return Departure{std::move(block), {}};
}
