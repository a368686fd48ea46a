#pragma once
// What Send checks and prepares before anything is written: the line-end conversion of a text,
// the checks of a file to send with their messages, and the interval of a timed send.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_mode_file.h"

inline constexpr const char* kNotConnectedMessage = "Please connect first.";
inline constexpr const char* kEmptyTextMessage = "Error : Please enter text to send!";
inline constexpr const char* kThreadFailedMessage =
    "Error : Could not create Time Interval thread!";

// Bytes that expandLineEnds writes for text (taken up to its first zero byte), the terminating
// zero included: one per byte, one more per LF, one for the terminator.
std::size_t expandedSize(std::string_view text);
// The text with a CR written in front of every LF (CR LF becomes CR CR LF), without terminator.
std::string expandLineEnds(std::string_view text);

// The checks of a file to send, in the order they run; the first that fails is the answer.
enum class SendFileCheck {
  Ok,
  EmptyPath,   // "Error : Please enter the file path!"
  NoSuchFile,  // "Error : Given file doesn't exist!" (also for a folder)
  CannotOpen,  // "Error : File is used by other system or corrupted file!"
  EmptyFile,   // "Error : File is empty!"
};
SendFileCheck checkSendFile(const std::string& path);
// The message of a failed check; empty for Ok.
const char* sendFileCheckMessage(SendFileCheck check);

// Opens a file that passed the checks for sending, in text mode. Null when it cannot be opened
// (it vanished since the checks).
std::unique_ptr<TextModeReader> openSendFile(const std::string& path);
