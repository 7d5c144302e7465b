// The outcome of a step of a run: success, or a failure with the message that the run shows
// for it. Only the run writes to the console; the steps below it return what it writes.
#pragma once

#include <string>
#include <utility>

namespace kvscorer {

class Status {
 public:
  Status() = default;  // success

  // A failure whose message goes to standard error: "Cannot open bulletin file (X).\n".
  static Status error(std::string message) { return Status(std::string(), std::move(message)); }
  // The same for a failure that a file call caused: `text` is the message without its final
  // period, to which the call's reason is added: "Cannot open bulletin file (X): No such file
  // or directory.\n". `missing`: the file was not there.
  static Status error(std::string text, const std::string& reason, bool missing) {
    if (!reason.empty()) text += ": " + reason;
    Status status = error(text + ".\n");
    status.missing_ = missing;
    return status;
  }
  // A failure whose message is written straight to the console screen, in the colour of
  // the heading above it, as the mismatch of the system bulletins is, and which may add a
  // line for standard error.
  static Status screen(std::string message, std::string errorMessage = "") {
    return Status(std::move(message), std::move(errorMessage));
  }

  bool ok() const { return !failed_; }
  const std::string& screenMessage() const { return screen_; }
  const std::string& errorMessage() const { return error_; }
  // The failure is that of a file that was not there.
  bool missingFile() const { return missing_; }

 private:
  Status(std::string screen, std::string error)
      : failed_(true), screen_(std::move(screen)), error_(std::move(error)) {}

  bool failed_ = false;
  bool missing_ = false;
  std::string screen_;
  std::string error_;
};

}  // namespace kvscorer
