#pragma once
// The star-command interpreter: a command text ending in CR (from a "*"
// statement, OSCLI or the machine-code entry) is looked up in the
// StarCommandTable and its handler runs on the rest of the text.
// ExecuteOsCommand (execution_loop.h) is the entry.
#include "interpreter/core/interpreter.h"
#include "interpreter/services/command_text.h"
#include "interpreter/services/star_command_table.h"

namespace lum {

using StarHandler = void (*)(Interpreter&, CommandText&);

// The catalogue, shared by *DIR and "*.".
void StarCatalogue(Interpreter& in, CommandText& text);

}  // namespace lum
