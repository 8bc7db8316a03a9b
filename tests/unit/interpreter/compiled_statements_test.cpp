// Compiled statements against the general path: random programs, run once
// compiled and once with every statement handed to its handler (the
// reference evaluator reading the text), must print the same and leave every byte of
// the Workspace the same: variables, strings, parked operands, the string
// accumulator, StatementPosition. Some of the programs rewrite their own
// lines, rename variables in the text and in their records, and poke chain
// heads while they run; every program goes round its lines three times, so
// that what was compiled the first time is used again after the rewrites.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interpreter/core/program_store.h"
#include "reference/text_evaluator.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class ProgramWriter {
 public:
  explicit ProgramWriter(uint32_t seed) : random_(seed) {}

  // A program of `lines` lines of random statements, then the line that
  // sends it round again.
  std::vector<std::string> Program(int lines) {
    std::vector<std::string> program = {
        "1 DIM D(5),E%(3,3),F$(4),X% 300:A=1.5:B=-2:C=7:I%=3:J%=-9:S$=\"ab\":T$=\"xyz\":AB=10:Q=0:R$=\"\"",
    };
    for (int n = 1; n <= lines; ++n) {
      line_ = n;
      lines_ = lines;
      std::string line = std::to_string(10 * n) + " ";
      const int statements = 1 + int(random_() % 3);
      for (int k = 0; k < statements; ++k) {
        if (k != 0) line += ":";
        line += Statement();
      }
      program.push_back(line);
    }
    program.push_back("700 " + Statement() + ":RETURN");
    // A line whose literal and name the programs rewrite while it runs.
    program.push_back("800 Q=1234+Q:R$=\"abcd\"+R$:AB=AB+1");
    program.push_back("850 DATA 3.5, x y ,7,\"q,\",-2,EVAL(\"I%\")");
    program.push_back("990 Z9=Z9+1:IF Z9<3 THEN 10");
    program.push_back("999 END");
    return program;
  }

 private:
  unsigned Pick(unsigned n) { return unsigned(random_() % n); }

  // A line after this one, to jump forward to.
  std::string Later() { return std::to_string(line_ >= lines_ ? 800 : 10 * (line_ + 1 + int(Pick(unsigned(lines_ - line_))))); }

  std::string Statement() {
    switch (Pick(16)) {
      // READ from the DATA line, numbers and strings in turn until they run out.
      case 14: return "RESTORE:READ A," + StringTarget();
      case 15: return "READ " + NumericTarget() + " , " + StringTarget();
      // NEXT by name: a list, an inner loop left for the outer one, a list
      // that ends in the innermost loop, a name no loop has.
      case 10: return "FOR K=1 TO 2:FOR K%=1 TO " + Small() + ":" + Simple() + ":NEXT K% , K";
      case 11: return "FOR K=1 TO 2:FOR K%=1 TO 3:" + Simple() + ":NEXT K";
      case 12: return Pick(8) == 0 ? "FOR K=1 TO 2:NEXT K,: NEXT NV" : "FOR K%=4 TO 1 STEP -1:NEXT K%";
      case 13: return Pick(8) == 0 ? "RETURN" : "FOR K=0.5 TO 2:" + Simple() + ":NEXT K";
      case 0: return "IF " + Numeric(2) + " THEN " + Simple() + " ELSE " + Simple();
      case 1: return "IF " + Numeric(2) + " THEN " + Later();
      case 2: return "IF " + Numeric(1) + " THEN " + Later() + " ELSE " + Simple();
      case 3: return "GOSUB 700";
      case 4: return "FOR K=" + Small() + " TO " + Small() + ":" + Simple() + ":NEXT";
      case 5: return "FOR K%=1 TO 3 STEP " + std::string(Pick(2) ? "1" : "2") + ":" + Simple() + ":NEXT";
      case 6: return Pick(4) == 0 ? "GOTO " + Later() : "REM " + std::to_string(Pick(99));
      default: return Simple();
    }
  }

  std::string Simple() {
    switch (Pick(12)) {
      case 0: case 1: case 2: return NumericTarget() + "=" + Numeric(3);
      case 3: case 4: return StringTarget() + "=" + String(3);
      case 5: return "PRINT " + Numeric(2) + ";\" \";" + String(2);
      case 6: return "?(X%+" + std::to_string(Pick(40)) + ")=" + Numeric(2);
      case 7: return "X%!" + std::to_string(Pick(36)) + "=" + Numeric(2);
      case 8: return "$(X%+" + std::to_string(Pick(20)) + ")=" + String(2);
      case 9: return SelfModification();
      case 10: return "LET " + NumericTarget() + " = " + Numeric(2);
      default: return "IF " + Numeric(2) + " THEN " + NumericTarget() + "=" + Numeric(2);
    }
  }

  // The program's own text and names, changed as it runs.
  std::string SelfModification() {
    switch (Pick(5)) {
      case 0: return "?(FNline(800)+" + std::to_string(5 + Pick(4)) + ")=ASC\"" + std::to_string(Pick(10)) + "\"";
      case 1: return "?(FNline(800)+" + std::to_string(16 + Pick(4)) + ")=ASC\"" + char('a' + Pick(26)) + "\"";
      // AB in line 800 becomes AC or AB again: another variable from then on.
      case 2: return "?(FNline(800)+" + std::to_string(26 + 3 * Pick(2)) + ")=ASC\"" + char('B' + Pick(2)) + "\"";
      // AB's own record renamed, and a chain head poked.
      case 3: return "?(VARPTR(AB)-2)=ASC\"" + std::string(1, char('B' + Pick(2))) + "\"";
      default: return "!&46C=!&46C";
    }
  }

  std::string NumericTarget() {
    switch (Pick(9)) {
      case 0: return "A";
      case 1: return "B";
      case 2: return "I%";
      case 3: return "A%";
      case 4: return "D(" + Small() + ")";
      case 5: return "E%(" + Small() + "," + Small() + ")";
      case 6: return "C";
      case 7: return "NV";
      default: return "J%";
    }
  }
  std::string StringTarget() {
    switch (Pick(4)) {
      case 0: return "S$";
      case 1: return "T$";
      case 2: return "F$(" + Small() + ")";
      default: return "NS$";
    }
  }
  std::string Small() { return Pick(4) == 0 ? "ABS(I%) MOD 4" : std::to_string(Pick(4)); }

  std::string Numeric(int depth) {
    if (depth == 0 || Pick(3) == 0) return NumericLeaf();
    static const char* const kOperators[] = {"+", "-", "*", "+", " MOD 7+0*", "-", "*0.5+", "=", "<>", "<",
                                             ">", "<=", ">=", " AND ", " OR ", " EOR "};
    switch (Pick(10)) {
      case 0: return "-" + Numeric(depth - 1);
      case 1: return "(" + Numeric(depth - 1) + ")";
      case 2: {
        static const char* const kFunctions[] = {"ABS", "INT", "SGN", "SIN", "NOT", "COS", "SQR ABS", "LN 7+ABS"};
        return std::string(kFunctions[Pick(8)]) + "(" + Numeric(depth - 1) + ")";
      }
      case 3: return "LEN(" + String(depth - 1) + ")";
      case 4: return "ASC(" + String(depth - 1) + ")";
      case 5: return "VAL(" + String(depth - 1) + ")";
      case 6: return "INSTR(" + String(depth - 1) + "," + String(depth - 1) + ")";
      case 7: return "(" + String(depth - 1) + (Pick(2) ? "=" : "<") + String(depth - 1) + ")";
      // Now and then without brackets, so that the levels decide.
      default:
        if (Pick(3) == 0) return Numeric(depth - 1) + kOperators[Pick(7)] + NumericLeaf();
        return "(" + Numeric(depth - 1) + kOperators[Pick(16)] + Numeric(depth - 1) + ")";
    }
  }
  std::string NumericLeaf() {
    switch (Pick(17)) {
      case 0: return "A";
      case 1: return "B";
      case 2: return "I%";
      case 3: return "A%";
      case 4: return "D(" + std::to_string(Pick(6)) + ")";
      case 5: return "E%(" + std::to_string(Pick(4)) + "," + std::to_string(Pick(4)) + ")";
      case 6: return std::to_string(Pick(100));
      case 7: return "2.5";
      case 8: return "&" + std::string(1, "0123456789ABCDEF"[Pick(16)]) + "F";
      case 9: return "?(X%+" + std::to_string(Pick(40)) + ")";
      case 10: return "X%!" + std::to_string(Pick(36));
      case 11: return "AB";
      case 12: return "PI";
      case 13: return Pick(2) ? "1E3" : "EVAL(\"I%+1\")";
      case 14: return "FNt(" + NumericLeaf() + ")";
      // Rewrites a digit of the calling line after the call's own text.
      case 15: return "FNp(" + std::to_string(10 * line_) + "," + std::to_string(4 + Pick(30)) + ")";
      default: return "FNs$(" + std::to_string(Pick(3)) + ")";
    }
  }
  std::string String(int depth) {
    if (depth == 0 || Pick(3) == 0) return StringLeaf();
    switch (Pick(7)) {
      case 0: return String(depth - 1) + "+" + String(depth - 1);
      case 1: return "LEFT$(" + String(depth - 1) + "," + Small() + ")";
      case 2: return "MID$(" + String(depth - 1) + "," + Small() + (Pick(2) ? "," + Small() : "") + ")";
      case 3: return "RIGHT$(" + String(depth - 1) + "," + Small() + ")";
      case 4: return "STR$(" + Numeric(depth - 1) + ")";
      case 5: return "CHR$(" + std::to_string(65 + Pick(26)) + ")";
      default: return "STRING$(" + std::to_string(Pick(4)) + "," + String(depth - 1) + ")";
    }
  }
  std::string StringLeaf() {
    switch (Pick(6)) {
      case 0: return "S$";
      case 1: return "T$";
      case 2: return "F$(" + std::to_string(Pick(5)) + ")";
      case 3: return "\"q\"\"r\"";
      case 4: return "$(X%+" + std::to_string(Pick(20)) + ")";
      default: return "\"" + std::string(1, char('a' + Pick(26))) + "\"";
    }
  }

  std::mt19937 random_;
  int line_ = 0, lines_ = 0;
};

class CompiledStatements : public Runtime {
 protected:
  // A program that goes round for ever (a store over its own loop counter,
  // say) is stopped by Escape after as many polls in both runs: both run
  // the same statements, and the poll point comes every so many of them.
  CompiledStatements() {
    machine.AddPollHook([this] {
      ++polls_;
      if (polls_left_ > 0 && --polls_left_ == 0) in.escape_flag = 0xFF;
    });
  }
  // Both runs start at the same point of the machine's and the loop's poll
  // counts: just after a poll.
  void AlignPolls() {
    const int before = polls_;
    while (polls_ == before) machine.Poll();
    in.poll_countdown = 1;
  }
  int polls_left_ = 0, polls_ = 0;

  // The program's output and every Workspace byte after it ran, compiled
  // or with every statement left to its handler.
  std::string Outcome(bool compiled) {
    reference::Use(in, !compiled);
    polls_left_ = 20;
    AlignPolls();
    std::string seen = Run("RUN");
    polls_left_ = 20;
    in.escape_flag = 0;
    seen.append(reinterpret_cast<const char*>(in.ws.At(0)), 0x10000);
    seen += std::to_string(in.stack_top);
    reference::Use(in, false);
    return seen;
  }
};

TEST_F(CompiledStatements, RandomProgramsRunAsTheGeneralPathRunsThem) {
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    ProgramWriter writer(seed);
    const std::vector<std::string> program = writer.Program(6);
    Run("NEW");
    for (const std::string& line : program) Store(line);
    Store("900 DEF FNline(N):L=PAGE:WHILE ?(L+1)+256*?(L+2)<>N:L=L+?L:ENDWHILE:=L");
    Store("910 DEF FNt(N)=N*2+1");
    // A function named as a number's that gives a string now and then.
    Store("920 DEF FNs$(N):IF N=1 THEN =\"s\" ELSE =N");
    Store("930 DEF FNp(N,K):LOCAL L:L=FNline(N):IF ?(L+K)>=48 AND ?(L+K)<=57 THEN ?(L+K)=48+(?(L+K)-47) MOD 10");
    Store("935 =K");
    // The same start for both runs: the program as stored, every other
    // byte of the Workspace as it was.
    const std::vector<uint8_t> before(in.ws.At(0), in.ws.At(0) + 0x10000);
    const uint16_t stack_top = in.stack_top;
    const std::string reference = Outcome(false);
    std::memcpy(in.ws.At(0), before.data(), before.size());
    in.stack_top = stack_top;
    in.funnel.ProgramChanged();
    in.funnel.VariablesCleared();
    const std::string compiled = Outcome(true);
    if (compiled != reference) {
      std::string listing;
      for (const std::string& line : program) listing += line + "\n";
      size_t at = 0;
      while (at < compiled.size() && at < reference.size() && compiled[at] == reference[at]) ++at;
      ADD_FAILURE() << "seed " << seed << " differs at byte " << at << "\n"
                    << listing << "compiled:\n"
                    << compiled.substr(0, compiled.size() - 0x10000 - 5) << "\nreference:\n"
                    << reference.substr(0, reference.size() - 0x10000 - 5);
      return;
    }
  }
}

}  // namespace
}  // namespace lum::testing
