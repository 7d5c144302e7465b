/*
 * Frames a stored plain form with lines that describe it and a digest that covers it.
 * stateFileLines makes the lines for both sides, and parseStateFile takes the joined bytes apart
 * in the same order, moving one view past each piece it accepts and giving up at the first that
 * does not fit. The two functions hold the same layout and must change together.
 */
#include "common/pass_state.h"

#include <charconv>

#include "common/digest.h"

namespace kvscorer {
namespace {

constexpr std::string_view kMagic = "KVSCORER STATE\n";
constexpr std::string_view kVersion = "version 1\n";
constexpr int kHexDigits = 16;

// Filled from the last digit back, so leading zeros stay and the text has the fixed length that
// hexNumber demands.
std::string hex(std::uint64_t value) {
  char digits[kHexDigits];
  for (int at = kHexDigits - 1; at >= 0; --at, value >>= 4) {
    digits[at] = "0123456789abcdef"[value & 0xF];
  }
  return std::string(digits, kHexDigits);
}

// Takes the text of the next line of `bytes` (without its LF) into `line`; false where no
// LF ends it.
bool takeLine(std::string_view& bytes, std::string_view* line) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return false;
  *line = bytes.substr(0, end);
  bytes.remove_prefix(end + 1);
  return true;
}

// A line "LABEL REST": REST, where the line starts so.
bool labelled(std::string_view line, std::string_view label, std::string_view* rest) {
  // The size test comes first so that the character after the label can be read. REST may be
  // empty.
  if (line.size() <= label.size() || line.substr(0, label.size()) != label ||
      line[label.size()] != ' ') {
    return false;
  }
  *rest = line.substr(label.size() + 1);
  return true;
}

// Sixteen digits just fill 64 bits, so the conversion cannot overflow. The loop refuses upper-case
// digits, which from_chars would take.
bool hexNumber(std::string_view text, std::uint64_t* value) {
  if (text.size() != kHexDigits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  std::from_chars(text.data(), text.data() + text.size(), *value, 16);
  return true;
}

// Decimal digits, without a leading zero but for 0 itself.
bool decimalNumber(std::string_view text, std::uint64_t* value) {
  // Nineteen digits are at most 9999999999999999999, which still fits in 64 bits; twenty might
  // not.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  std::from_chars(text.data(), text.data() + text.size(), *value);
  return true;
}

}  // namespace

StateFileLines stateFileLines(const PassState& state) {
  StateFileLines lines;
  lines.head.append(kMagic).append(kVersion);
  lines.head.append("pass ").append(state.pass).append("\n");
  lines.head.append("bulletins ").append(hex(state.bulletins)).append("\n");
  lines.head.append("written ")
      .append(std::to_string(state.writtenSize))
      .append(" ")
      .append(hex(state.written))
      .append("\n");
  lines.head.append("previous ").append(std::to_string(state.previous.size())).append("\n");
  // The digest takes the head and then the plain form, in file order, because the reader digests
  // the same bytes in one piece.
  Digest digest;
  digest.add(lines.head);
  digest.add(state.previous);
  lines.tail = "digest " + hex(digest.value()) + "\n";
  return lines;
}

std::optional<PassState> parseStateFile(std::string_view bytes, std::string_view pass,
                                        std::uint64_t mostPrevious) {
  const std::string_view whole = bytes;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  if (bytes.substr(0, kVersion.size()) != kVersion) return std::nullopt;
  bytes.remove_prefix(kVersion.size());
  PassState state;
  std::string_view line;
  std::string_view rest;
  if (!takeLine(bytes, &line) || !labelled(line, "pass", &rest) || rest != pass) {
    return std::nullopt;
  }
  state.pass = rest;
  if (!takeLine(bytes, &line) || !labelled(line, "bulletins", &rest) ||
      !hexNumber(rest, &state.bulletins)) {
    return std::nullopt;
  }
  if (!takeLine(bytes, &line) || !labelled(line, "written", &rest)) return std::nullopt;
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos ||
      !decimalNumber(rest.substr(0, blank), &state.writtenSize) ||
      !hexNumber(rest.substr(blank + 1), &state.written)) {
    return std::nullopt;
  }
  std::uint64_t size = 0;
  // The size is checked against the bytes left before anything is cut, as substr would quietly
  // give a shorter piece. The plain form is taken by this size alone, so lines in it that look
  // like the file's own do no harm.
  if (!takeLine(bytes, &line) || !labelled(line, "previous", &rest) ||
      !decimalNumber(rest, &size) || size > mostPrevious || size > bytes.size()) {
    return std::nullopt;
  }
  state.previous = bytes.substr(0, static_cast<std::size_t>(size));
  bytes.remove_prefix(static_cast<std::size_t>(size));
  // What is left now is the digest line, so this counts the bytes before it: in a file of 146
  // bytes with a last line of 24, the first 122.
  const std::size_t digested = whole.size() - bytes.size();
  std::uint64_t digest = 0;
  // Nothing may follow the digest line, since the digest does not cover it.
  if (!takeLine(bytes, &line) || !bytes.empty() || !labelled(line, "digest", &rest) ||
      !hexNumber(rest, &digest) || digest != digestOf(whole.substr(0, digested))) {
    return std::nullopt;
  }
  return state;
}

}  // namespace kvscorer
