/*
 * Compares results of text and name lookups with what was found or kept earlier, and aborts the
 * process at the first mismatch. NameFound and LineFound remember: each has a table of the last
 * result with the generations that held then, so a wrong answer shows up at the second lookup and
 * not the first. KeptText, NameEnd and ProgramTop remember nothing and compare two values that the
 * caller supplies or the Interpreter holds now. A text generation of 0 vouches for nothing, so the
 * checks that ask for one return early on it. None of the checks writes to the Interpreter.
 */
#include "interpreter/core/generation_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "interpreter/core/interpreter.h"

namespace lum::generation_check {

// Read once, while the program's globals are being initialised, so changing the environment later
// has no effect. The variable's value is not looked at, just whether it exists. Until this
// initialiser has run the flag reads false, which matters to code called from another file's
// static initialisers. The const has external linkage because the header declares it extern first.
const bool kOn = std::getenv("LUMBASIC_CHECK_GENERATIONS") != nullptr;

namespace {

[[noreturn]] void Disagree(const char* what, unsigned at, unsigned before, unsigned now) {
  std::fprintf(stderr, "generation check: %s at %04X was %04X, is %04X, with no generation moved\n", what, at, before,
               now);
  // Aborting, unlike throwing a BasicError, cannot be caught by the execution loop and turned into
  // an ordinary ON ERROR event.
  std::abort();
}

// What was found at a text position (a name's place, a line's head), with
// the generations that held when it was found.
struct Found {
  // The zeros matter: `new Found[0x10000]` runs these initialisers, and a slot still holding text
  // 0 cannot match, because both users of the tables return before the lookup when the present
  // text generation is 0.
  uint32_t funnel = 0, text = 0, layout = 0;
  uint16_t value = 0;
  // All three numbers must be equal before an old value counts as evidence. The tables belong to
  // the process and not to one Interpreter, so the funnel's serial is part of the match: an entry
  // stored under another serial is ignored and then overwritten.
  bool Holds(const Interpreter& in, uint32_t text_now, uint32_t layout_now) const {
    return funnel == in.funnel.serial() && text == text_now && layout == layout_now;
  }
};

// Allocates on first use and keeps the table until the process ends. There are 0x10000 slots
// because the index is a 16-bit number, so 0 to 0xFFFF all fall inside and the callers need no
// bounds check.
Found* Table(std::unique_ptr<Found[]>& table) {
  if (!table) table.reset(new Found[0x10000]);
  return table.get();
}

// `names` is indexed by the text position of the name, `lines` by the line number searched for.
std::unique_ptr<Found[]> names, lines;

}  // namespace

// `kept` must point to at least `length` readable bytes. The generation is asked for over the same
// stretch of text; if it has moved since the copy was taken, a difference is allowed and nothing
// is compared.
void KeptText(const Interpreter& in, uint16_t position, uint32_t generation, const uint8_t* kept, unsigned length) {
  if (generation == 0 || generation != in.funnel.TextGenerationAt(position, uint16_t(length))) return;
  const uint8_t* now = in.ws.At(position);
  for (unsigned i = 0; i < length; ++i) {
    // Reports the first differing byte at its own address: for text kept from 1F00 whose third
    // byte went from 41 to 42, the message says 1F02 was 0041, is 0042.
    if (kept[i] != now[i]) Disagree("kept text", position + i, kept[i], now[i]);
  }
}

// The place found for a name depends on the text and on the layout, so both go into the entry. The
// first call for a position just stores; a second call with the same three numbers but another
// value aborts.
void NameFound(const Interpreter& in, uint16_t name, uint16_t value) {
  const uint32_t text = in.funnel.TextGenerationAt(name, 2);
  // Leaves any older entry as it was; storing a 0 here would break the rule that an entry with
  // text 0 cannot match.
  if (text == 0) return;
  Found& f = Table(names)[name];
  if (f.Holds(in, text, in.funnel.layout()) && f.value != value) Disagree("name", name, f.value, value);
  // Stored even when the old entry no longer held, so that the next lookup is measured against the
  // latest result.
  f = {in.funnel.serial(), text, in.funnel.layout(), value};
}

// Looks at no generation itself: the caller must call it just when the record is supposed to be
// current, since any difference aborts.
void NameEnd(uint16_t name, uint16_t compiled_end, uint16_t end) {
  if (end != compiled_end) Disagree("compiled name's end", name, compiled_end, end);
}

// An empty `measured` differs from every TOP, so a walk that finds no proper end aborts too and is
// reported as "is 0000". The position in the message is PAGE.
void ProgramTop(const Interpreter& in, std::optional<uint16_t> measured) {
  if (measured != in.ws.top()) Disagree("program's top", in.ws.page(), in.ws.top(), measured.value_or(0));
}

// Keyed by the line number, while the text generation is taken at the place the walk ended, over
// three bytes: the byte at the line's head and the line number word after it.
void LineFound(const Interpreter& in, uint16_t number, uint16_t line) {
  // Only a walk that stayed inside the text window depends on it alone.
  const uint32_t text = in.funnel.TextGenerationAt(line, 3);
  // Without a generation to vouch for the line's head, the result is neither compared nor stored.
  if (text == 0) return;
  Found& f = Table(lines)[number];
  // Layout is passed as 0 here and stored as 0 below, so it matches every time: where a line
  // stands depends on the program text, and a change of layout alone must not excuse a different
  // answer. Both places have to keep the same constant, or entries would stop matching and the
  // check would silently do nothing.
  if (f.Holds(in, text, 0) && f.value != line) Disagree("line", number, f.value, line);
  f = {in.funnel.serial(), text, 0, line};
}

}  // namespace lum::generation_check
