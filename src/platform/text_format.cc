#include "platform/text_format.h"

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

}  // namespace kvscorer
