/*
 * Parses JOURNAL_STREAM in place and compares its two numbers with what fstat() tells of
 * descriptors 1 and 2; a missing or malformed variable leaves both answers false.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/journal_stream.h"

namespace kvscorer {
namespace {

// Reads the decimal number at `*text` up to `end` ('\0' or ':'), and moves past it.
bool readNumber(const char** text, char end, unsigned long long* value) {
  const char* at = *text;
  if (*at < '0' || *at > '9') return false;
  *value = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    const unsigned long long digit = static_cast<unsigned long long>(*at - '0');
    // Tested before multiplying, as unsigned overflow would wrap silently: with 64 bits,
    // 1844674407370955161 still takes a digit 5, but a 6 is refused.
    if (*value > (~0ULL - digit) / 10) return false;
    *value = *value * 10 + digit;
  }
  if (*at != end) return false;
  *text = at + (end != '\0' ? 1 : 0);
  return true;
}

bool isStream(int descriptor, unsigned long long device, unsigned long long inode) {
  struct stat status;
  // A closed descriptor fails here and counts as no journal stream.
  if (::fstat(descriptor, &status) != 0) return false;
  return static_cast<unsigned long long>(status.st_dev) == device &&
         static_cast<unsigned long long>(status.st_ino) == inode;
}

}  // namespace

JournalStreams journalStreams() {
  const char* text = std::getenv("JOURNAL_STREAM");
  unsigned long long device;
  unsigned long long inode;
  // The first call leaves `text` just past the colon, where the second must start.
  if (text == nullptr || !readNumber(&text, ':', &device) || !readNumber(&text, '\0', &inode)) {
    return {};
  }
  return {isStream(STDOUT_FILENO, device, inode), isStream(STDERR_FILENO, device, inode)};
}

}  // namespace kvscorer
