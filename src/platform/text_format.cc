#include "platform/text_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments) {
  char small[512];
  std::va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(small, sizeof small, format, arguments);
  std::string text;
  if (length < 0) {
    va_end(again);
    return text;
  }
  if (static_cast<std::size_t>(length) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(length));
  } else {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

namespace {

// The digits of 0 to 999, for the ranks, points and totals that make up most numbers.
struct SmallNumbers {
  char digits[1000][3];
  std::uint8_t length[1000];
  SmallNumbers() {
    for (int n = 0; n < 1000; ++n) {
      length[n] = static_cast<std::uint8_t>(n < 10 ? 1 : n < 100 ? 2 : 3);
      for (int d = length[n] - 1, v = n; d >= 0; --d, v /= 10) {
        digits[n][d] = static_cast<char>('0' + v % 10);
      }
    }
  }
};
const SmallNumbers kSmallNumbers;

// Copies a short text with two overlapping word moves instead of a call to the library;
// the moves stay within the text and within the room it takes.
inline void copyShort(char* to, const char* from, std::size_t length) {
  if (length > 16) {
    std::memcpy(to, from, length);
  } else if (length >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + length - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + length - 8, &tail, 8);
  } else if (length >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + length - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + length - 4, &tail, 4);
  } else {
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

// The text being formatted, and the room that is left for it (one character is kept for
// the terminator). Every step returns false when the room runs out.
struct Output {
  char* at;
  char* end;

  bool put(const char* text, std::size_t length) {
    if (static_cast<std::size_t>(end - at) < length) return false;
    copyShort(at, text, length);
    at += length;
    return true;
  }

  bool pad(char c, int count) {
    if (count <= 0) return true;
    if (end - at < count) return false;
    std::memset(at, c, static_cast<std::size_t>(count));
    at += count;
    return true;
  }

  // %d with a width and the flags "-" and "0".
  bool number(int value, int width, bool left, bool zero) {
    char buffer[16];
    const char* first;
    int length;
    if (value >= 0 && value < 1000) {
      first = kSmallNumbers.digits[value];
      length = kSmallNumbers.length[value];
    } else {
      char* last = buffer + sizeof buffer;
      char* digit = last;
      unsigned magnitude =
          value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
      do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      if (value < 0) *--digit = '-';
      first = digit;
      length = static_cast<int>(last - digit);
    }
    int padding = width - length;
    if (left) return put(first, static_cast<std::size_t>(length)) && pad(' ', padding);
    if (zero && value < 0) {
      return put("-", 1) && pad('0', padding) &&
             put(first + 1, static_cast<std::size_t>(length - 1));
    }
    return pad(zero ? '0' : ' ', padding) && put(first, static_cast<std::size_t>(length));
  }

  // %s with a width, the flag "-" and a precision (-1: none); in DOS text a line end of the
  // text becomes CR LF.
  bool text(const char* argument, int precision, int width, bool left, bool dosLineEnds) {
    std::size_t length = precision < 0 ? std::strlen(argument)
                                       : strnlen(argument, static_cast<std::size_t>(precision));
    int padding = width - static_cast<int>(length);
    if (!left && !pad(' ', padding)) return false;
    if (dosLineEnds && std::memchr(argument, '\n', length) != nullptr) {
      for (std::size_t i = 0; i < length; ++i) {
        if (argument[i] == '\n' && !put("\r", 1)) return false;
        if (!put(argument + i, 1)) return false;
      }
    } else if (!put(argument, length)) {
      return false;
    }
    return !left || pad(' ', padding);
  }

  int finish(char* out) {
    *at = '\0';
    return static_cast<int>(at - out);
  }
};

// One conversion of a literal, with the literal text that stands before it.
struct Conversion {
  std::uint16_t textStart;
  std::uint16_t textLength;
  char type;  // 'd' or 's'
  bool left;
  bool zero;
  bool precisionArgument;  // ".*"
  std::int16_t width;
  std::int16_t precision;  // -1: none
};

// Reads the conversion at `at`, just after its "%"; `at` is left after it. False for one
// that this formatter does not take.
bool readConversion(const char*& at, Conversion& item) {
  item.left = item.zero = item.precisionArgument = false;
  for (;; ++at) {
    if (*at == '-') {
      item.left = true;
    } else if (*at == '0') {
      item.zero = true;
    } else {
      break;
    }
  }
  int width = 0;
  while (*at >= '0' && *at <= '9' && width < 1000) width = width * 10 + (*at++ - '0');
  item.width = static_cast<std::int16_t>(width);
  item.precision = -1;
  if (*at == '.') {
    ++at;
    if (*at == '*') {
      item.precisionArgument = true;
      ++at;
    } else {
      int precision = 0;
      while (*at >= '0' && *at <= '9' && precision < 1000)
        precision = precision * 10 + (*at++ - '0');
      item.precision = static_cast<std::int16_t>(precision);
    }
  }
  item.type = *at;
  bool hasPrecision = item.precisionArgument || item.precision >= 0;
  if (!((item.type == 'd' && !hasPrecision) || (item.type == 's' && !item.zero))) return false;
  ++at;
  return true;
}

// `arguments` points at the caller's own copy, which each conversion moves on.
inline __attribute__((always_inline)) bool convert(Output& output, const Conversion& item,
                                                   std::va_list* arguments, bool dosLineEnds) {
  if (item.type == 'd') {
    return output.number(va_arg(*arguments, int), item.width, item.left, item.zero);
  }
  int precision = item.precisionArgument ? va_arg(*arguments, int) : item.precision;
  return output.text(va_arg(*arguments, const char*), precision, item.width, item.left,
                     dosLineEnds);
}

// A literal taken apart once: its conversions, and its text with CR LF line ends.
struct ParsedLiteral {
  static constexpr int kMostConversions = 16;
  static constexpr std::size_t kLongest = 200;  // the longest literal of the bulletins has 135
  const char* literal = nullptr;
  int conversions = -1;  // -1: not for the fast path
  Conversion items[kMostConversions];
  std::uint16_t tailStart = 0;
  std::uint16_t tailLength = 0;
  char text[2 * kLongest];
};

void parse(const char* literal, ParsedLiteral& parsed) {
  parsed.literal = literal;
  parsed.conversions = -1;
  if (std::strlen(literal) > ParsedLiteral::kLongest) return;
  int count = 0;
  std::size_t out = 0;
  std::size_t textStart = 0;
  const char* at = literal;
  while (*at != '\0') {
    if (*at != '%') {
      if (*at == '\n') parsed.text[out++] = '\r';
      parsed.text[out++] = *at++;
      continue;
    }
    if (count == ParsedLiteral::kMostConversions) return;
    Conversion& item = parsed.items[count];
    item.textStart = static_cast<std::uint16_t>(textStart);
    item.textLength = static_cast<std::uint16_t>(out - textStart);
    ++at;
    if (!readConversion(at, item)) return;
    textStart = out;
    ++count;
  }
  parsed.tailStart = static_cast<std::uint16_t>(textStart);
  parsed.tailLength = static_cast<std::uint16_t>(out - textStart);
  parsed.conversions = count;
}

const ParsedLiteral& parsedLiteral(const char* literal) {
  // The program writes a few dozen literals; the table holds them all, found by their
  // address, and a literal beyond it is parsed anew each time. The entries are taken in
  // turn, so that the few in use share a few pages. The scorer has one thread.
  constexpr std::size_t kSlots = 128;
  constexpr int kEntries = 48;
  static ParsedLiteral entries[kEntries];
  static const char* keys[kSlots];
  static std::uint8_t entryOf[kSlots];
  static int used = 0;
  static ParsedLiteral spare;
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(literal) >> 3) % kSlots;
  for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    if (keys[slot] == literal) return entries[entryOf[slot]];
    if (keys[slot] == nullptr) {
      if (used == kEntries) break;
      keys[slot] = literal;
      entryOf[slot] = static_cast<std::uint8_t>(used);
      parse(literal, entries[used]);
      return entries[used++];
    }
  }
  parse(literal, spare);
  return spare;
}

}  // namespace

int formatDosLiteral(char* out, std::size_t size, const char* literal, std::va_list arguments) {
  const ParsedLiteral& parsed = parsedLiteral(literal);
  if (parsed.conversions < 0 || size == 0) return -1;
  std::va_list next;
  va_copy(next, arguments);
  Output output{out, out + size - 1};
  bool fits = true;
  for (int index = 0; fits && index < parsed.conversions; ++index) {
    const Conversion& item = parsed.items[index];
    fits = output.put(parsed.text + item.textStart, item.textLength) &&
           convert(output, item, &next, true);
  }
  va_end(next);
  if (!fits || !output.put(parsed.text + parsed.tailStart, parsed.tailLength)) return -1;
  return output.finish(out);
}

}  // namespace kvscorer
