#pragma once
// The write funnel checked against the byte compares and lookups it is to
// replace: whenever the generations say that nothing a result depends on has
// changed, the result found afresh must be the one found before. On when
// LUMBASIC_CHECK_GENERATIONS is set (the tests set it); a disagreement is
// reported on standard error and aborts, so that no test can pass over it.
#include <cstdint>
#include <optional>

namespace lum {

struct Interpreter;

namespace generation_check {

extern const bool kOn;
inline bool On() { return kOn; }

// Text kept from `position` (`length` bytes, `kept`) while generation
// `generation` held (0: none vouched for it) is compared with the text there now.
void KeptText(const Interpreter& in, uint16_t position, uint32_t generation, const uint8_t* kept, unsigned length);
// The name at text position `name` was found at `value`.
void NameFound(const Interpreter& in, uint16_t name, uint16_t value);
// A name compiled to end at `compiled_end` was found to end at `end`: a
// steady workspace holds only records whose names end where the text's do.
void NameEnd(uint16_t name, uint16_t compiled_end, uint16_t end);
// Line entry took TOP as the end of a whole program; `measured` is what
// the walk over the lines from PAGE finds now.
void ProgramTop(const Interpreter& in, std::optional<uint16_t> measured);
// FindLine's walk from PAGE for line `number` ended at `line`.
void LineFound(const Interpreter& in, uint16_t number, uint16_t line);

}  // namespace generation_check
}  // namespace lum
