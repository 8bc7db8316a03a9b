/*
 * Ties the funnel's registration as the memory's write observer to the Interpreter's own lifetime.
 */
#include "interpreter/core/interpreter.h"

#include "platform/machine/machine.h"

namespace lum {

Interpreter::Interpreter(pc::Machine& m) : machine(m) { machine.memory().SetWriteObserver(&funnel); }

Interpreter::~Interpreter() { machine.memory().ClearWriteObserver(&funnel); }

}  // namespace lum
