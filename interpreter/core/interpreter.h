#pragma once
// The interpreter's state that is not in the Workspace: the machine it runs
// on, the scan position and the evaluator's result registers. Everything a
// BASIC program can see stays in the Workspace; this struct only holds what
// the DOS program held in processor registers or in its code segment.
#include <cstdint>
#include <functional>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/workspace.h"
#include "interpreter/core/write_funnel.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/vm/code_store.h"

namespace pc {
class Machine;
}

namespace lum {

enum class ValueType : uint8_t { Number, String };

// How a run started from the host's command line ends and reports. DOS knew
// none of it: with every flag off the process behaves as the DOS program did.
struct ScriptMode {
  bool exit_codes = false;        // 0 for a normal end, 1 after an untrapped error (not 28)
  bool end_with_program = false;  // the command-line program's end ends the process
  bool quiet_echo = false;        // the line editor shows nothing of what it reads
  bool failed = false;            // an untrapped error (or "Bad program") was reported
  std::string program_name;       // as the command line named it
  // Receives one line for standard error about each failure (with
  // exit_codes); the host decides when it is written.
  std::function<void(const std::string&)> tell;
};

struct Interpreter {
  // Becomes the machine memory's write observer (see write_funnel.h).
  explicit Interpreter(pc::Machine& m);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  pc::Machine& machine;
  Workspace ws;                 // points at the PSP segment in machine memory
  WriteFunnel funnel{ws};       // told of every write that can reach the text or the layout
  uint16_t code_segment = 0;    // where the entry tables, keyword and error tables live
  uint16_t channel_segment = 0; // the 4 KB channel block (also at ws 0x010A)

  // Shared with the interrupt handlers; outside the Workspace as on DOS.
  volatile uint8_t escape_flag = 0;
  uint32_t previous_keyboard_vector = 0;  // INT 09h before start-up: offset low, segment high

  // *EXEC input: the last byte was a CR, so an LF after it is the same Enter.
  bool exec_after_carriage_return = false;

  // --- execution (exec/) ---------------------------------------------------
  uint16_t position = 0;        // scan position in tokenised text
  uint16_t stack_top = ws::kDefaultHimem;  // ProgramStack pointer, grows down
  uint8_t poll_countdown = 1;   // statements until the next machine poll point

  // --- evaluator result registers (eval/) -----------------------------------
  ValueType result_type = ValueType::Number;
  NumericValue number;          // valid when result_type == Number
  uint8_t string_length = 0;    // StringAccumulator holds this many bytes at ws 0x0200
  uint32_t factor_depth = 0;    // factors being evaluated, one inside another

  // --- what no program can see (kept true by the write funnel) --------------
  vm::CodeStore code;           // compiled units by position, kept by generation
  // What line entry knows of the program while the text generation it was
  // learnt at holds in a steady workspace: the lines from PAGE are whole up
  // to TOP, and `entry` tells where the next walk for a line may begin.
  struct KnownProgram {
    uint32_t funnel = 0;  // the funnel's serial
    uint32_t text = 0;    // its text generation then
    uint16_t entry_position = 0;  // an EntryHint (program_store.h)
    uint16_t entry_number = 0;
  } known_program;

  ScriptMode script;

  // --- the PLAY note, shared with the interpreter's tick handler (services/) -
  // Written by PLAY (ticks first, then the flag), counted down by the tick
  // handler while the flag is set.
  volatile uint8_t speaker_playing = 0;
  volatile uint16_t speaker_ticks_left = 0;
  uint32_t previous_tick_vector = 0;  // INT 1Ch before start-up: offset low, segment high

  // --- leaving (core/exit_to_dos) -------------------------------------------
  // Told of each channel whose last bytes could not be written out on the way
  // to DOS, while its handle is still open; the host names the file.
  std::function<void(uint16_t channel, const BasicError& error)> channel_lost;
};

}  // namespace lum
