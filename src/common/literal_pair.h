// A piece of a bulletin: one literal for the ANSI form and one for the plain form, with the
// same placeholders in the same order. The plain literal is not always the ANSI one with its
// control sequences taken out; where the two differ, the difference is explained beside
// them.
#pragma once

#include "text/dos_literal.h"

namespace kvscorer {

template <typename... Arguments>
struct LiteralPair {
  DosLiteral<Arguments...> ansi;
  DosLiteral<Arguments...> plain;
};

template <LiteralText Ansi, LiteralText Plain, typename... Arguments>
constexpr LiteralPair<Arguments...> literalPair() {
  return {dosLiteral<Ansi, Arguments...>(), dosLiteral<Plain, Arguments...>()};
}

}  // namespace kvscorer
