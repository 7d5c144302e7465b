#include "platform/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text_format.h"

namespace kvscorer {
namespace {
constexpr int kNameAttempts = 100;
}  // namespace

namespace {
std::string directoryOf(const std::string& path) {
  std::size_t separator = path.rfind(kDirectorySeparator);
  if (separator == std::string::npos) return ".";
  if (separator == 0) return std::string(1, kDirectorySeparator);
  return path.substr(0, separator);
}
}  // namespace

DirectoryLock::DirectoryLock(FileSystem& fileSystem, const std::string& path)
    : fileSystem_(fileSystem), handle_(fileSystem.lockDirectory(directoryOf(path))) {}

bool ReplacementFile::create(const std::string& target) {
  discard();
  if (!fileSystem_.mayReplace(target)) return false;
  target_ = target;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = freeName("tmp", attempt);
    handle_ = fileSystem_.createExclusive(name);
    if (handle_ >= 0) {
      temporary_ = name;
      failed_ = false;
      used_ = 0;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The process id keeps concurrent runs over one data directory apart; the attempt number
// steps over names left behind by a run that was killed.
std::string ReplacementFile::freeName(const char* suffix, int attempt) const {
  return target_ + "." + std::to_string(fileSystem_.processId()) + "." + std::to_string(attempt) +
         "." + suffix;
}

void ReplacementFile::printList(const char* literal, std::va_list arguments) {
  if (handle_ < 0 || failed_) return;
  // Straight into the buffer, in DOS text, whenever the piece fits the room that is left;
  // a piece that does not fit an empty buffer either takes the general way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::va_list copy;
    va_copy(copy, arguments);
    int length = formatDosLiteral(buffer_ + used_, sizeof buffer_ - used_, literal, copy);
    va_end(copy);
    if (length >= 0) {
      used_ += static_cast<std::size_t>(length);
      return;
    }
    if (used_ == 0 || !flush()) break;
  }
  if (failed_) return;
  std::va_list copy;
  va_copy(copy, arguments);
  write(formatText(literal, copy));
  va_end(copy);
}

void ReplacementFile::write(std::string_view text) {
  if (handle_ < 0 || failed_) return;
  while (!text.empty()) {
    // Room for a run of text and the CR of a CR LF pair.
    if (used_ + 2 > sizeof buffer_ && !flush()) return;
    std::size_t room = sizeof buffer_ - used_ - 1;
    std::size_t run = std::min(text.size(), room);
    const void* lineEnd = std::memchr(text.data(), '\n', run);
    if (lineEnd != nullptr)
      run = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - text.data());
    std::memcpy(buffer_ + used_, text.data(), run);
    used_ += run;
    text.remove_prefix(run);
    if (lineEnd != nullptr) {
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      text.remove_prefix(1);
    }
  }
}

bool ReplacementFile::flush() {
  std::size_t done = 0;
  while (done < used_) {
    long count = fileSystem_.write(handle_, buffer_ + done, used_ - done);
    if (count <= 0) {
      failed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  used_ = 0;
  return true;
}

bool ReplacementFile::finish() {
  if (handle_ < 0) return false;
  bool good = !failed_ && flush() && fileSystem_.sync(handle_) == 0;
  good = fileSystem_.close(handle_) == 0 && good;
  handle_ = -1;
  failed_ = !good;
  return good;
}

bool ReplacementFile::commit() {
  if (temporary_.empty() || handle_ >= 0 || failed_) return false;
  if (fileSystem_.rename(temporary_, target_) != 0) return false;
  temporary_.clear();
  return true;
}

bool ReplacementFile::holdOriginal() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = freeName("old", attempt);
    if (fileSystem_.link(target_, name) == 0) {
      original_ = name;
      hadOriginal_ = true;
      return true;
    }
    if (errno == ENOENT) {
      hadOriginal_ = false;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool ReplacementFile::restoreOriginal() {
  if (!hadOriginal_) return fileSystem_.remove(target_) == 0;
  if (fileSystem_.rename(original_, target_) != 0) return false;
  original_.clear();
  hadOriginal_ = false;
  return true;
}

void ReplacementFile::releaseOriginal() {
  if (!original_.empty()) fileSystem_.remove(original_);
  original_.clear();
  hadOriginal_ = false;
}

void ReplacementFile::discard() {
  if (handle_ >= 0) fileSystem_.close(handle_);
  handle_ = -1;
  if (!temporary_.empty()) fileSystem_.remove(temporary_);
  temporary_.clear();
}

}  // namespace kvscorer
