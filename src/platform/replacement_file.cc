#include "platform/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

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

char* ReplacementFile::reserveMore(std::size_t length) {
  if (length <= sizeof buffer_ && flush()) return buffer_;
  // A piece longer than the whole buffer (which no piece of a bulletin is), or a
  // file that failed and takes nothing more.
  scratch_.resize(length);
  scratchInUse_ = true;
  return scratch_.data();
}

void ReplacementFile::releaseScratch(char* end) {
  std::string_view text(scratch_.data(), static_cast<std::size_t>(end - scratch_.data()));
  while (!text.empty() && !failed_ && (used_ < sizeof buffer_ || flush())) {
    std::size_t run = std::min(text.size(), sizeof buffer_ - used_);
    std::memcpy(buffer_ + used_, text.data(), run);
    used_ += run;
    text.remove_prefix(run);
  }
  scratch_.clear();
  scratchInUse_ = false;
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
