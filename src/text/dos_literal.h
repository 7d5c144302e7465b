// The program's printf literals, taken apart when the program is compiled.
//
// Gain: 1.1 to 1.5 ms of CPU less per full-scale run than vsnprintf (HACKING.md measures it).
//
// A bulletin is thousands of formatted pieces, all of them literals of the program. Each
// literal is parsed at compile time into its text, already in DOS text (every "\n" as
// CR LF), and its conversions, and formatting one is straight-line code: constant copies
// and the conversions' own steps, with the very result the C library's printf gives.
// The conversions: %d with the flags "-" and "0" and a width; %s with the flag "-", a width
// and a precision (a number or "*"); and %%. Any other one, or an argument of the wrong
// type or number, does not compile. The literals keep their printf form, so that each one
// reads as the text it prints.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kvscorer {

// A literal as a template argument: `formatDos<"(%3d) %.*s">`.
template <std::size_t N>
struct LiteralText {
  char text[N] = {};

  consteval LiteralText() = default;
  consteval LiteralText(const char (&literal)[N]) {
    for (std::size_t at = 0; at < N; ++at) text[at] = literal[at];
  }
};

// Texts joined into one literal when the program is compiled, so that a text that several
// literals share is written once: joinedLiteral("Kelvaran", " Scorer %s").
template <std::size_t... N>
consteval LiteralText<(N + ...) - sizeof...(N) + 1> joinedLiteral(const char (&... parts)[N]) {
  LiteralText<(N + ...) - sizeof...(N) + 1> joined;
  std::size_t length = 0;
  auto append = [&](const char* part, std::size_t size) {
    for (std::size_t at = 0; at + 1 < size; ++at) joined.text[length++] = part[at];
  };
  (append(parts, N), ...);
  joined.text[length] = '\0';
  return joined;
}

namespace dos_literal {

struct Piece {
  enum Kind : std::uint8_t { kText, kNumber, kString };
  Kind kind = kText;
  bool left = false;
  bool zero = false;
  bool precisionArgument = false;  // ".*": the precision is an argument before the text
  int width = 0;
  int precision = -1;        // -1: none
  std::size_t start = 0;     // a text piece: where it stands in the DOS text
  std::size_t length = 0;    // and how long it is
  std::size_t argument = 0;  // a conversion: the index of its (first) argument
};

// The parse, with room for any literal of the program; only its used part is kept.
struct Parse {
  static constexpr std::size_t kMostPieces = 64;
  static constexpr std::size_t kLongestText = 512;
  std::array<Piece, kMostPieces> pieces{};
  std::array<char, kLongestText> text{};
  std::size_t pieceCount = 0;
  std::size_t textLength = 0;
  std::size_t argumentCount = 0;
};

template <std::size_t N>
consteval Parse parse(const LiteralText<N>& literal) {
  Parse result;
  std::size_t textStart = 0;
  auto endText = [&] {
    if (result.textLength > textStart) {
      Piece& piece = result.pieces[result.pieceCount++];
      piece.kind = Piece::kText;
      piece.start = textStart;
      piece.length = result.textLength - textStart;
    }
    textStart = result.textLength;
  };
  auto put = [&](char c) {
    if (result.textLength == Parse::kLongestText) throw "literal too long";
    result.text[result.textLength++] = c;
  };
  std::size_t at = 0;
  auto digits = [&] {
    int value = 0;
    while (at < N && literal.text[at] >= '0' && literal.text[at] <= '9') {
      value = value * 10 + (literal.text[at++] - '0');
    }
    return value;
  };
  while (at < N && literal.text[at] != '\0') {
    char c = literal.text[at++];
    if (c == '\n') {
      put('\r');
      put('\n');
      continue;
    }
    if (c != '%') {
      put(c);
      continue;
    }
    if (literal.text[at] == '%') {
      put('%');
      ++at;
      continue;
    }
    endText();
    if (result.pieceCount == Parse::kMostPieces) throw "too many conversions";
    Piece piece;
    for (;; ++at) {
      if (literal.text[at] == '-') {
        piece.left = true;
      } else if (literal.text[at] == '0') {
        piece.zero = true;
      } else {
        break;
      }
    }
    piece.width = digits();
    if (literal.text[at] == '.') {
      ++at;
      if (literal.text[at] == '*') {
        piece.precisionArgument = true;
        ++at;
      } else {
        piece.precision = digits();
      }
    }
    bool hasPrecision = piece.precisionArgument || piece.precision >= 0;
    if (literal.text[at] == 'd' && !hasPrecision) {
      piece.kind = Piece::kNumber;
    } else if (literal.text[at] == 's' && !piece.zero) {
      piece.kind = Piece::kString;
    } else {
      throw "a conversion that the bulletins do not use";
    }
    ++at;
    piece.argument = result.argumentCount;
    result.argumentCount += piece.precisionArgument ? 2 : 1;
    result.pieces[result.pieceCount++] = piece;
  }
  endText();
  return result;
}

template <LiteralText Literal>
struct Parsed {
  static constexpr Parse kParse = parse(Literal);
  static constexpr std::size_t kPieceCount = kParse.pieceCount;
  static constexpr std::size_t kArgumentCount = kParse.argumentCount;
  static constexpr std::array<char, kParse.textLength + 1> kText = [] {
    std::array<char, kParse.textLength + 1> text{};
    for (std::size_t at = 0; at < kParse.textLength; ++at) text[at] = kParse.text[at];
    return text;
  }();
  static constexpr Piece piece(std::size_t index) { return kParse.pieces[index]; }
};

inline char* pad(char* out, char c, int count) {
  if (count <= 0) return out;
  std::memset(out, c, static_cast<std::size_t>(count));
  return out + count;
}

// The digits of 00 to 99, to write numbers two digits at a time.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// The most characters of a number: "-2147483648".
inline constexpr int kLongestNumber = 11;

// log10(2) as a fraction of 4096, which a multiplication and a shift apply.
inline constexpr int kLog10Of2In4096ths = 1233;

// The number of decimal digits, from the number of binary digits: the bit width times
// log10(2) is the digit count or one less than it, which the powers of ten tell apart.
inline int digitCount(unsigned magnitude) {
  static constexpr unsigned kPowersOfTen[] = {0,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
  int estimate = std::bit_width(magnitude | 1u) * kLog10Of2In4096ths >> 12;
  return estimate + 1 - (magnitude < kPowersOfTen[estimate] ? 1 : 0);
}

// Writes the digits of `magnitude` so that they end just before `end`: four at a time, as
// two pairs, while more than four are left, then by pairs.
inline void putDigits(char* end, unsigned magnitude) {
  while (magnitude >= 10000) {
    unsigned four = magnitude % 10000;
    magnitude /= 10000;
    end -= 4;
    std::memcpy(end, kDigitPairs.data() + 2 * (four / 100), 2);
    std::memcpy(end + 2, kDigitPairs.data() + 2 * (four % 100), 2);
  }
  if (magnitude >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs.data() + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    std::memcpy(end - 2, kDigitPairs.data() + 2 * magnitude, 2);
  } else {
    end[-1] = static_cast<char>('0' + magnitude);
  }
}

// 0 to 999 in three characters, blank-filled on the left and on the right: the ranks and most
// points of the rows, each written with a few constant stores.
struct ThreeDigits {
  char right[4];
  char left[4];
};
inline constexpr std::array<ThreeDigits, 1000> kThreeDigits = [] {
  std::array<ThreeDigits, 1000> numbers{};
  for (int n = 0; n < 1000; ++n) {
    char digits[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                      static_cast<char>('0' + n % 10)};
    int length = n < 10 ? 1 : n < 100 ? 2 : 3;
    for (int at = 0; at < 3; ++at) {
      numbers[n].right[at] = at < 3 - length ? ' ' : digits[at];
      numbers[n].left[at] = at < length ? digits[3 - length + at] : ' ';
    }
    numbers[n].right[3] = numbers[n].left[3] = ' ';
  }
  return numbers;
}();

// The field is filled with its padding first, a constant store, and the number written over
// it; the number may be longer than the width, never longer than kLongestNumber characters.
template <int Width, bool Left, bool Zero>
inline char* number(char* out, int value) {
  if constexpr (Width >= 3 && !Zero) {
    if (static_cast<unsigned>(value) < 1000) {
      // Four characters are copied, one more than the three digits, the fourth a blank at
      // out[3] or out[Width]. That is safe only because every %d reserves at least
      // kLongestNumber characters (longestPiece): the blank lands within the reserved room,
      // where the field takes it, the next piece writes over it, or it lies past the end that
      // formatDos returns. A width of 11 or more has no spare character, and copies three.
      const ThreeDigits& digits = kThreeDigits[static_cast<unsigned>(value)];
      if constexpr (Width > 3) std::memset(out, ' ', Width);
      if constexpr (Left) {
        std::memcpy(out, digits.left, 4);
      } else {
        std::memcpy(out + Width - 3, digits.right, Width < kLongestNumber ? 4 : 3);
      }
      return out + Width;
    }
    if constexpr (Width == 4 && !Left) {
      if (static_cast<unsigned>(value) < 10000) {
        std::memcpy(out, kDigitPairs.data() + 2 * (value / 100), 2);
        std::memcpy(out + 2, kDigitPairs.data() + 2 * (value % 100), 2);
        return out + 4;
      }
    }
  }
  bool negative = value < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  int length = digitCount(magnitude) + (negative ? 1 : 0);
  if constexpr (Width > 1) std::memset(out, Zero && !Left ? '0' : ' ', Width);
  char* end = out + (length > Width ? length : Width);
  if constexpr (Left) {
    putDigits(out + length, magnitude);
    if (negative) *out = '-';
  } else {
    putDigits(end, magnitude);
    if (negative) *(Zero ? out : end - length) = '-';
  }
  return end;
}

// The text of a %s argument, in DOS text like the literal around it.
template <int Width, bool Left>
inline char* string(char* out, const char* text, int precision) {
  std::size_t length =
      precision < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(precision));
  int padding = Width - static_cast<int>(length);
  if constexpr (!Left) out = pad(out, ' ', padding);
  if (std::memchr(text, '\n', length) == nullptr) {
    std::memcpy(out, text, length);
    out += length;
  } else {
    for (std::size_t at = 0; at < length; ++at) {
      if (text[at] == '\n') *out++ = '\r';
      *out++ = text[at];
    }
  }
  if constexpr (Left) out = pad(out, ' ', padding);
  return out;
}

// The most characters that a %s argument can take: its width or its characters, whichever
// is more, and one more for each character, since any of them may be a line end that
// becomes CR LF. A precision of at most 256 stands for the characters without counting them:
// the bound is a little larger, and the text is not read twice.
template <int Width>
inline std::size_t longestString(const char* text, int precision) {
  constexpr std::size_t kSmallPrecision = 256;
  std::size_t length = static_cast<std::size_t>(precision);
  if (precision < 0) {
    length = std::strlen(text);
  } else if (length > kSmallPrecision) {
    length = strnlen(text, length);
  }
  return std::max(length, static_cast<std::size_t>(Width)) + length;
}

template <LiteralText Literal, std::size_t Index, typename Arguments>
inline char* formatPiece(char* out, const Arguments& arguments) {
  using P = Parsed<Literal>;
  constexpr Piece kPiece = P::piece(Index);
  if constexpr (kPiece.kind == Piece::kText) {
    std::memcpy(out, P::kText.data() + kPiece.start, kPiece.length);
    return out + kPiece.length;
  } else if constexpr (kPiece.kind == Piece::kNumber) {
    static_assert(std::is_same_v<std::tuple_element_t<kPiece.argument, Arguments>, int>,
                  "%d takes an int");
    return number<kPiece.width, kPiece.left, kPiece.zero>(out,
                                                          std::get<kPiece.argument>(arguments));
  } else if constexpr (kPiece.precisionArgument) {
    static_assert(std::is_same_v<std::tuple_element_t<kPiece.argument, Arguments>, int>,
                  "the precision of %.*s is an int");
    static_assert(std::is_same_v<std::tuple_element_t<kPiece.argument + 1, Arguments>, const char*>,
                  "%s takes a const char*");
    return string<kPiece.width, kPiece.left>(out, std::get<kPiece.argument + 1>(arguments),
                                             std::get<kPiece.argument>(arguments));
  } else {
    static_assert(std::is_same_v<std::tuple_element_t<kPiece.argument, Arguments>, const char*>,
                  "%s takes a const char*");
    return string<kPiece.width, kPiece.left>(out, std::get<kPiece.argument>(arguments),
                                             kPiece.precision);
  }
}

template <LiteralText Literal, std::size_t Index, typename Arguments>
constexpr std::size_t longestPiece(const Arguments& arguments) {
  constexpr Piece kPiece = Parsed<Literal>::piece(Index);
  if constexpr (kPiece.kind == Piece::kText) {
    return kPiece.length;
  } else if constexpr (kPiece.kind == Piece::kNumber) {
    return static_cast<std::size_t>(std::max(kPiece.width, kLongestNumber));
  } else if constexpr (kPiece.precisionArgument) {
    return longestString<kPiece.width>(std::get<kPiece.argument + 1>(arguments),
                                       std::get<kPiece.argument>(arguments));
  } else {
    return longestString<kPiece.width>(std::get<kPiece.argument>(arguments), kPiece.precision);
  }
}

}  // namespace dos_literal

// The most characters that formatDos<Literal> writes for these arguments.
template <LiteralText Literal, typename... Arguments>
std::size_t longestDos(Arguments... arguments) {
  using P = dos_literal::Parsed<Literal>;
  static_assert(sizeof...(Arguments) == P::kArgumentCount,
                "one argument for each conversion of the literal");
  const std::tuple<Arguments...> values(arguments...);
  return [&]<std::size_t... Index>(std::index_sequence<Index...>) {
    return (std::size_t{0} + ... + dos_literal::longestPiece<Literal, Index>(values));
  }
  (std::make_index_sequence<P::kPieceCount>());
}

// Formats the literal with these arguments at `out`, in DOS text, exactly as printf would
// format it (apart from the line ends); returns the end of what it wrote, at most
// longestDos<Literal>(arguments...) characters and no terminator.
template <LiteralText Literal, typename... Arguments>
char* formatDos(char* out, Arguments... arguments) {
  using P = dos_literal::Parsed<Literal>;
  static_assert(sizeof...(Arguments) == P::kArgumentCount,
                "one argument for each conversion of the literal");
  const std::tuple<Arguments...> values(arguments...);
  [&]<std::size_t... Index>(std::index_sequence<Index...>) {
    ((out = dos_literal::formatPiece<Literal, Index>(out, values)), ...);
  }
  (std::make_index_sequence<P::kPieceCount>());
  return out;
}

// A literal as a value that a table can hold, such as the description of a game: the code
// that formats it, made when the program is compiled, and the bound of what it writes.
template <typename... Arguments>
struct DosLiteral {
  std::size_t (*longest)(Arguments...);
  char* (*format)(char*, Arguments...);
};

template <LiteralText Literal, typename... Arguments>
constexpr DosLiteral<Arguments...> dosLiteral() {
  return {&longestDos<Literal, Arguments...>, &formatDos<Literal, Arguments...>};
}

}  // namespace kvscorer
