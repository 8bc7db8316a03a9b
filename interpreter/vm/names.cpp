/*
 * Searches the variable chains for a compiled name and keeps the place found in its slot, which
 * PlaceOf then answers from until the layout moves.
 */
#include "interpreter/vm/names.h"

#include "interpreter/core/errors.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/exec/variables.h"

namespace lum::vm {

uint16_t FindPlace(Interpreter& in, NameSlot& slot, Missing missing) {
  const uint16_t head = ChainHeadFor(in.ws.Byte(slot.name));
  ChainMatch m = SearchChain(in, head, uint16_t(slot.name + 1));
  if (!m.found) {
    switch (missing) {
      case Missing::kNoSuchVariable: RaiseErrorNumber(err::kNoSuchVariable);
      case Missing::kArray: RaiseErrorNumber(err::kArray);
      case Missing::kCantMatchFor: RaiseErrorNumber(err::kCantMatchFor);
      case Missing::kMake: m = CreateRecord(in, m.link, uint16_t(slot.name + 1)); break;
    }
  }
  if (generation_check::On()) {
    generation_check::NameFound(in, slot.name, m.value);
    generation_check::NameEnd(slot.name, slot.end, m.end);
  }
  slot.place = m.value;
  // Read only after CreateRecord may have run: a new record moves the layout, and an earlier
  // reading would leave the slot stale.
  slot.layout = in.funnel.layout();
  return m.value;
}

}  // namespace lum::vm
