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
  // A failure whose message is written straight to the console screen, in the colour of
  // the heading above it, as the mismatch of the system bulletins is.
  static Status screen(std::string message) { return Status(std::move(message), std::string()); }

  bool ok() const { return !failed_; }
  const std::string& screenMessage() const { return screen_; }
  const std::string& errorMessage() const { return error_; }

 private:
  Status(std::string screen, std::string error)
      : failed_(true), screen_(std::move(screen)), error_(std::move(error)) {}

  bool failed_ = false;
  std::string screen_;
  std::string error_;
};

}  // namespace kvscorer
