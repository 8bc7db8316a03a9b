#pragma once
// How binary operators bind: one table of levels that the evaluator climbs
// and the expression compiler follows, so that both split the same text at
// the same places.
#include <array>
#include <cstdint>

#include "interpreter/core/tokens.h"

namespace lum {

// Binary operator levels, lowest first: 1 OR EOR, 2 AND, 3 relations,
// 4 + -, 5 * / MOD DIV, 6 ^; 0 is no binary operator.
constexpr uint8_t kRelationLevel = 3, kAddingLevel = 4, kFactorLevel = 7;

constexpr std::array<uint8_t, 256> MakeOperatorLevels() {
  std::array<uint8_t, 256> levels{};
  levels[token::kOr] = levels[token::kEor] = 1;
  levels[token::kAnd] = 2;
  levels['<'] = levels['='] = levels['>'] = kRelationLevel;
  levels['+'] = levels['-'] = kAddingLevel;
  levels['*'] = levels['/'] = levels[token::kMod] = levels[token::kDiv] = 5;
  levels['^'] = 6;
  return levels;
}
inline constexpr std::array<uint8_t, 256> kOperatorLevels = MakeOperatorLevels();

constexpr bool IsRelationChar(uint8_t b) { return b == '<' || b == '=' || b == '>'; }

// The relational operator codes passed to ApplyOperator.
namespace relation {
constexpr uint8_t kLessEqual = 5, kNotEqual = 6, kGreaterEqual = 7, kLess = 8, kEqual = 9,
                  kGreater = 12;
}

// A relation is known by the sum of its characters, so "=<" is "<=".
constexpr uint8_t RelationCode(unsigned sum) {
  switch (sum) {
    case '<': return relation::kLess;
    case '=': return relation::kEqual;
    case '>': return relation::kGreater;
    case '<' + '=': return relation::kLessEqual;
    case '<' + '>': return relation::kNotEqual;
    default: return relation::kGreaterEqual;  // '=' + '>'
  }
}

// The code ApplyOperator takes for a binary operator byte other than a relation.
constexpr uint8_t OperatorCode(uint8_t b) { return b & 15; }

}  // namespace lum
