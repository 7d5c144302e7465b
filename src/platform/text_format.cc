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

}  // namespace kvscorer

namespace kvscorer {
namespace {

struct Output {
  char* at;
  char* end;
  bool put(const char* text, std::size_t length) {
    if (static_cast<std::size_t>(end - at) < length) return false;
    std::memcpy(at, text, length);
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
};

}  // namespace

int formatSimple(char* out, std::size_t size, const char* format, std::va_list arguments) {
  if (size == 0) return -1;
  Output output{out, out + size - 1};
  const char* at = format;
  while (*at != '\0') {
    const char* percent = std::strchr(at, '%');
    const char* literalEnd = percent != nullptr ? percent : at + std::strlen(at);
    if (!output.put(at, static_cast<std::size_t>(literalEnd - at))) return -1;
    if (percent == nullptr) break;
    at = percent + 1;
    if (*at == '%') {
      if (!output.put("%", 1)) return -1;
      ++at;
      continue;
    }
    bool left = false;
    bool zero = false;
    for (;; ++at) {
      if (*at == '-') {
        left = true;
      } else if (*at == '0') {
        zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    while (*at >= '0' && *at <= '9') width = width * 10 + (*at++ - '0');
    int precision = -1;
    if (*at == '.') {
      ++at;
      if (*at == '*') {
        precision = va_arg(arguments, int);
        ++at;
      } else {
        precision = 0;
        while (*at >= '0' && *at <= '9') precision = precision * 10 + (*at++ - '0');
      }
    }
    if (*at == 'd' && precision < 0) {
      int value = va_arg(arguments, int);
      char digits[16];
      char* end = digits + sizeof digits;
      char* first = end;
      unsigned magnitude =
          value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
      do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      int length = static_cast<int>(end - first) + (value < 0 ? 1 : 0);
      if (left) {
        if ((value < 0 && !output.put("-", 1)) ||
            !output.put(first, static_cast<std::size_t>(end - first)) ||
            !output.pad(' ', width - length)) {
          return -1;
        }
      } else if (zero) {
        if ((value < 0 && !output.put("-", 1)) || !output.pad('0', width - length) ||
            !output.put(first, static_cast<std::size_t>(end - first))) {
          return -1;
        }
      } else {
        if (!output.pad(' ', width - length) || (value < 0 && !output.put("-", 1)) ||
            !output.put(first, static_cast<std::size_t>(end - first))) {
          return -1;
        }
      }
    } else if (*at == 's' && !zero) {
      const char* text = va_arg(arguments, const char*);
      std::size_t length =
          precision < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(precision));
      int padding = width - static_cast<int>(length);
      if ((!left && !output.pad(' ', padding)) || !output.put(text, length) ||
          (left && !output.pad(' ', padding))) {
        return -1;
      }
    } else {
      return -1;
    }
    ++at;
  }
  *output.at = '\0';
  return static_cast<int>(output.at - out);
}

namespace {

// One conversion of a parsed literal, with the literal text that stands before it.
struct Conversion {
  std::uint16_t textStart;
  std::uint16_t textLength;
  char type;  // 'd' or 's'
  bool left;
  bool zero;
  bool precisionArgument;  // ".*"
  std::int16_t width;
};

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
  std::size_t length = std::strlen(literal);
  if (length > ParsedLiteral::kLongest) return;
  {
    int count = 0;
    std::size_t out = 0;
    std::size_t textStart = 0;
    std::size_t at = 0;
    while (at < length) {
      if (literal[at] != '%') {
        if (literal[at] == '\n') parsed.text[out++] = '\r';
        parsed.text[out++] = literal[at++];
        continue;
      }
      if (literal[at + 1] == '%' || count == ParsedLiteral::kMostConversions) return;
      Conversion& item = parsed.items[count];
      item.textStart = static_cast<std::uint16_t>(textStart);
      item.textLength = static_cast<std::uint16_t>(out - textStart);
      item.left = item.zero = item.precisionArgument = false;
      ++at;
      for (;; ++at) {
        if (literal[at] == '-') {
          item.left = true;
        } else if (literal[at] == '0') {
          item.zero = true;
        } else {
          break;
        }
      }
      int width = 0;
      while (literal[at] >= '0' && literal[at] <= '9' && width < 1000) {
        width = width * 10 + (literal[at++] - '0');
      }
      item.width = static_cast<std::int16_t>(width);
      if (literal[at] == '.') {
        if (literal[++at] != '*') return;
        item.precisionArgument = true;
        ++at;
      }
      item.type = literal[at];
      if (!((item.type == 'd' && !item.precisionArgument) || (item.type == 's' && !item.zero))) {
        return;
      }
      ++at;
      textStart = out;
      ++count;
    }
    parsed.tailStart = static_cast<std::uint16_t>(textStart);
    parsed.tailLength = static_cast<std::uint16_t>(out - textStart);
    parsed.conversions = count;
  }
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

// The digits of 0 to 999, for the ranks, points and totals that make up most numbers.
struct SmallNumbers {
  char digits[1000][3];
  std::uint8_t length[1000];
  SmallNumbers() {
    for (int n = 0; n < 1000; ++n) {
      length[n] = static_cast<std::uint8_t>(n < 10 ? 1 : n < 100 ? 2 : 3);
      for (int d = length[n] - 1, v = n; d >= 0; --d, v /= 10)
        digits[n][d] = static_cast<char>('0' + v % 10);
    }
  }
};
const SmallNumbers kSmallNumbers;

// Copies a short text with two overlapping word moves instead of a call to the library;
// the moves stay within the text and within the room it takes.
inline void copyShort(char* to, const char* from, std::size_t length) {
  if (length >= 8) {
    if (length > 16) {
      std::memcpy(to, from, length);
      return;
    }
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

inline bool putShort(Output& output, const char* text, std::size_t length) {
  if (static_cast<std::size_t>(output.end - output.at) < length) return false;
  copyShort(output.at, text, length);
  output.at += length;
  return true;
}

}  // namespace

int formatDosLiteral(char* out, std::size_t size, const char* literal, std::va_list arguments) {
  const ParsedLiteral& parsed = parsedLiteral(literal);
  if (parsed.conversions < 0 || size == 0) return -1;
  const char* text = parsed.text;
  Output output{out, out + size - 1};
  for (int index = 0; index < parsed.conversions; ++index) {
    const Conversion& item = parsed.items[index];
    if (!putShort(output, text + item.textStart, item.textLength)) return -1;
    if (item.type == 'd') {
      int value = va_arg(arguments, int);
      char buffer[16];
      const char* first;
      int length;
      if (value >= 0 && value < 1000) {
        first = kSmallNumbers.digits[value];
        length = kSmallNumbers.length[value];
      } else {
        char* end = buffer + sizeof buffer;
        char* at = end;
        unsigned magnitude =
            value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
          *--at = static_cast<char>('0' + magnitude % 10);
          magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) *--at = '-';
        first = at;
        length = static_cast<int>(end - at);
      }
      int padding = item.width - length;
      if (item.left) {
        if (!putShort(output, first, static_cast<std::size_t>(length)) ||
            !output.pad(' ', padding)) {
          return -1;
        }
      } else if (item.zero && value < 0) {
        if (!putShort(output, "-", 1) || !output.pad('0', padding) ||
            !putShort(output, first + 1, static_cast<std::size_t>(length - 1))) {
          return -1;
        }
      } else {
        if (!output.pad(item.zero ? '0' : ' ', padding) ||
            !putShort(output, first, static_cast<std::size_t>(length))) {
          return -1;
        }
      }
    } else {
      int precision = item.precisionArgument ? va_arg(arguments, int) : -1;
      const char* argument = va_arg(arguments, const char*);
      std::size_t length = precision < 0 ? std::strlen(argument)
                                         : strnlen(argument, static_cast<std::size_t>(precision));
      int padding = item.width - static_cast<int>(length);
      if (!item.left && !output.pad(' ', padding)) return -1;
      if (std::memchr(argument, '\n', length) != nullptr) {
        for (std::size_t i = 0; i < length; ++i) {
          if (argument[i] == '\n' && !putShort(output, "\r", 1)) return -1;
          if (!putShort(output, argument + i, 1)) return -1;
        }
      } else if (!putShort(output, argument, length)) {
        return -1;
      }
      if (item.left && !output.pad(' ', padding)) return -1;
    }
  }
  if (!putShort(output, text + parsed.tailStart, parsed.tailLength)) return -1;
  *output.at = '\0';
  return static_cast<int>(output.at - out);
}

}  // namespace kvscorer
