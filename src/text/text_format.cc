#include "text/text_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

namespace kvscorer {
namespace {

// The length modifiers of an integer conversion: none, hh, h, l, ll, z, j, t.
enum class Length { kInt, kChar, kShort, kLong, kLongLong, kSize, kMax, kPtrdiff };

// One conversion of a format: %[flags][width][.precision][length]conversion.
struct Spec {
  bool left = false;               // '-': padded on the right
  bool zero = false;               // '0': an integer padded with zeros after its sign
  bool plus = false;               // '+': a signed value always with its sign
  bool space = false;              // ' ': a space where a signed value has no '-'
  bool widthArgument = false;      // '*'
  bool precisionArgument = false;  // ".*"
  int width = 0;
  int precision = -1;  // none
  Length length = Length::kInt;
  char conversion = '\0';
};

// Wider fields and longer precisions are left to the C library, whose failure where a text
// would pass INT_MAX bytes stays its own.
constexpr int kWidestField = 1 << 20;

bool readNumber(const char*& at, int& number) {
  number = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    number = number * 10 + (*at - '0');
    if (number > kWidestField) return false;
  }
  return true;
}

Length readLength(const char*& at) {
  switch (*at) {
    case 'h':
      ++at;
      if (*at != 'h') return Length::kShort;
      ++at;
      return Length::kChar;
    case 'l':
      ++at;
      if (*at != 'l') return Length::kLong;
      ++at;
      return Length::kLongLong;
    case 'z':
      ++at;
      return Length::kSize;
    case 'j':
      ++at;
      return Length::kMax;
    case 't':
      ++at;
      return Length::kPtrdiff;
    default:
      return Length::kInt;
  }
}

// Reads the conversion that follows a '%' and moves `at` past it. False where it is one
// that formatText leaves to the C library: any other flag, length or conversion, and a '0'
// flag or a length on %c and %s.
bool readSpec(const char*& at, Spec& spec) {
  spec = Spec();
  for (;; ++at) {
    if (*at == '-') {
      spec.left = true;
    } else if (*at == '0') {
      spec.zero = true;
    } else if (*at == '+') {
      spec.plus = true;
    } else if (*at == ' ') {
      spec.space = true;
    } else {
      break;
    }
  }
  if (*at == '*') {
    spec.widthArgument = true;
    ++at;
  } else if (!readNumber(at, spec.width)) {
    return false;
  }
  if (*at == '.') {
    ++at;
    if (*at == '*') {
      spec.precisionArgument = true;
      ++at;
    } else if (!readNumber(at, spec.precision)) {
      return false;
    }
  }
  spec.length = readLength(at);
  spec.conversion = *at;
  switch (spec.conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      ++at;
      return true;
    case 'c':
    case 's':
      ++at;
      return spec.length == Length::kInt && !spec.zero;
    default:
      return false;
  }
}

// The first '%' from `at` on, or `end`.
const char* nextPercent(const char* at, const char* end) {
  const void* percent = std::memchr(at, '%', static_cast<std::size_t>(end - at));
  return percent != nullptr ? static_cast<const char*>(percent) : end;
}

// Whether every conversion of the format is one that formatText formats itself; read before
// any argument is taken.
bool formatsItself(const char* format, const char* end) {
  Spec spec;
  for (const char* at = nextPercent(format, end); at != end; at = nextPercent(at, end)) {
    ++at;
    if (*at == '%') {
      ++at;
    } else if (!readSpec(at, spec)) {
      return false;
    }
  }
  return true;
}

// The argument of an integer conversion, each length as its own type: on a given target
// several of them are one type (long, ssize_t, intmax_t and ptrdiff_t on 64-bit Linux), which
// they are not on another.
// NOLINTBEGIN(bugprone-branch-clone)
std::intmax_t signedArgument(Length length, std::va_list* arguments) {
  switch (length) {
    case Length::kChar:
      return static_cast<signed char>(va_arg(*arguments, int));
    case Length::kShort:
      return static_cast<short>(va_arg(*arguments, int));
    case Length::kInt:
      return va_arg(*arguments, int);
    case Length::kLong:
      return va_arg(*arguments, long);
    case Length::kLongLong:
      return va_arg(*arguments, long long);
    case Length::kSize:
      return va_arg(*arguments, std::make_signed_t<std::size_t>);
    case Length::kMax:
      return va_arg(*arguments, std::intmax_t);
    case Length::kPtrdiff:
      return va_arg(*arguments, std::ptrdiff_t);
  }
  return 0;
}

std::uintmax_t unsignedArgument(Length length, std::va_list* arguments) {
  switch (length) {
    case Length::kChar:
      return static_cast<unsigned char>(va_arg(*arguments, unsigned));
    case Length::kShort:
      return static_cast<unsigned short>(va_arg(*arguments, unsigned));
    case Length::kInt:
      return va_arg(*arguments, unsigned);
    case Length::kLong:
      return va_arg(*arguments, unsigned long);
    case Length::kLongLong:
      return va_arg(*arguments, unsigned long long);
    case Length::kSize:
      return va_arg(*arguments, std::size_t);
    case Length::kMax:
      return va_arg(*arguments, std::uintmax_t);
    case Length::kPtrdiff:
      return static_cast<std::make_unsigned_t<std::ptrdiff_t>>(va_arg(*arguments, std::ptrdiff_t));
  }
  return 0;
}
// NOLINTEND(bugprone-branch-clone)

// `length` bytes from `body`, padded with spaces to the width.
void appendPadded(std::string& text, const Spec& spec, const char* body, std::size_t length) {
  const std::size_t width = static_cast<std::size_t>(spec.width);
  const std::size_t padding = width > length ? width - length : 0;
  if (padding > 0 && !spec.left) text.append(padding, ' ');
  text.append(body, length);
  if (padding > 0 && spec.left) text.append(padding, ' ');
}

// An integer as [padding][sign][zeros][digits][padding]: the precision is the least number
// of digits (none for a 0 of precision 0), and the '0' flag pads with zeros only where
// there is neither a precision nor a '-'.
void appendInteger(std::string& text, const Spec& spec, bool negative, std::uintmax_t magnitude) {
  const char conversion = spec.conversion;
  const unsigned base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' ? 16 : 10;
  const char* numerals = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[std::numeric_limits<std::uintmax_t>::digits / 3 + 1];
  char* first = std::end(digits);
  for (; magnitude != 0; magnitude /= base) *--first = numerals[magnitude % base];
  const int count = static_cast<int>(std::end(digits) - first);

  const bool signedConversion = conversion == 'd' || conversion == 'i';
  char sign = '\0';
  if (negative) {
    sign = '-';
  } else if (signedConversion && spec.plus) {
    sign = '+';
  } else if (signedConversion && spec.space) {
    sign = ' ';
  }
  const int precision = spec.precision < 0 ? 1 : spec.precision;
  int zeros = precision > count ? precision - count : 0;
  const int length = (sign != '\0' ? 1 : 0) + zeros + count;
  int padding = spec.width > length ? spec.width - length : 0;
  if (spec.zero && !spec.left && spec.precision < 0) {
    zeros += padding;
    padding = 0;
  }
  if (padding > 0 && !spec.left) text.append(static_cast<std::size_t>(padding), ' ');
  if (sign != '\0') text += sign;
  if (zeros > 0) text.append(static_cast<std::size_t>(zeros), '0');
  text.append(first, static_cast<std::size_t>(count));
  if (padding > 0 && spec.left) text.append(static_cast<std::size_t>(padding), ' ');
}

// Formats a format that formatsItself into `text`. False where an argument asks for the C
// library after all: a null %s, or a '*' field beyond kWidestField.
bool formatHere(std::string& text, const char* format, const char* end, std::va_list* arguments) {
  Spec spec;
  const char* at = format;
  while (at != end) {
    const char* literal = at;
    at = nextPercent(at, end);
    text.append(literal, static_cast<std::size_t>(at - literal));
    if (at == end) break;
    ++at;
    if (*at == '%') {
      text += '%';
      ++at;
      continue;
    }
    readSpec(at, spec);
    if (spec.widthArgument) {
      const int width = va_arg(*arguments, int);
      if (width < -kWidestField || width > kWidestField) return false;
      if (width < 0) spec.left = true;
      spec.width = width < 0 ? -width : width;
    }
    if (spec.precisionArgument) {
      const int precision = va_arg(*arguments, int);
      if (precision > kWidestField) return false;
      spec.precision = precision < 0 ? -1 : precision;
    }
    if (spec.conversion == 'c') {
      const char character = static_cast<char>(va_arg(*arguments, int));
      appendPadded(text, spec, &character, 1);
    } else if (spec.conversion == 's') {
      const char* string = va_arg(*arguments, const char*);
      if (string == nullptr) return false;
      std::size_t length = 0;
      if (spec.precision < 0) {
        length = std::strlen(string);
      } else {
        while (length < static_cast<std::size_t>(spec.precision) && string[length] != '\0') {
          ++length;
        }
      }
      appendPadded(text, spec, string, length);
    } else if (spec.conversion == 'd' || spec.conversion == 'i') {
      const std::intmax_t value = signedArgument(spec.length, arguments);
      const std::uintmax_t magnitude = static_cast<std::uintmax_t>(value);
      appendInteger(text, spec, value < 0, value < 0 ? 0 - magnitude : magnitude);
    } else {
      appendInteger(text, spec, false, unsignedArgument(spec.length, arguments));
    }
  }
  return true;
}

// The whole format through the C library's vsnprintf.
std::string formatByTheCLibrary(const char* format, std::va_list arguments) {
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

}  // namespace

std::string formatText(const char* format, std::va_list arguments) {
  const char* end = format + std::strlen(format);
  if (formatsItself(format, end)) {
    std::string text;
    text.reserve(static_cast<std::size_t>(end - format));
    // A copy, so that the arguments stay whole for the C library where formatHere gives up.
    std::va_list copy;
    va_copy(copy, arguments);
    const bool formatted = formatHere(text, format, end, &copy);
    va_end(copy);
    if (formatted) return text;
  }
  return formatByTheCLibrary(format, arguments);
}

std::string formatText(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace kvscorer
