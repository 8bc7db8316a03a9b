// The statement loop allocates nothing: a program run for many more
// iterations makes exactly as many heap allocations as the same program run
// for a few (start-up, line entry and the prompt allocate; the loop must not).
// Every operator new of this test program is counted, so it is a program of
// its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

#include "interpreter/core/interpreter.h"
#include "interpreter/core/session.h"
#include "platform/dos/process_exit.h"
#include "platform/virtual_pc.h"

namespace {
std::atomic<long> allocations{0};
}

// GCC cannot tell that these deletes belong to the news above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace lum::testing {
namespace {

// Runs `program` (lines with "%N%" for the loop count), RUN and a PRINT of
// "ran" at the prompt, printing nothing inside the loop; answers the
// allocations made.
long AllocationsFor(const std::string& program, int count) {
  std::string text = program;
  for (size_t at; (at = text.find("%N%")) != std::string::npos;) text.replace(at, 3, std::to_string(count));
  pc::VirtualPcOptions o;
  o.console = pc::VirtualPcOptions::Console::kScripted;
  o.scripted_input = text + "RUN\nPRINT \"ran\"\n";
  o.virtual_clock = true;
  o.initial_ticks = 0;
  o.use_host_environment = false;
  const long before = allocations.load();
  {
    pc::VirtualPc vpc(o);
    Interpreter in(vpc.machine());
    in.ws = Workspace(vpc.machine().memory().At(vpc.psp_segment()), vpc.psp_segment());
    try {
      RunLumBasic(in, "");
    } catch (const pc::ProcessExit&) {
    }
    const std::string& out = vpc.scripted_output();
    EXPECT_EQ(out.find("at line"), std::string::npos) << out;
    EXPECT_NE(out.find(">RUN\r\n>PRINT \"ran\"\r\nran\r\n"), std::string::npos) << out;
  }
  return allocations.load() - before;
}

struct LoopCase {
  const char* name;
  const char* program;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// The statements of the benchmark programs, each in a loop of its own.
const LoopCase kLoops[] = {
    {"ForNext", "10 FOR I%=1 TO %N%:NEXT\n"},
    {"IfGoto", "10 I=0\n20 I=I+1:IF I<%N% THEN 20\n"},
    {"RealArithmetic", "10 FOR I=1 TO %N%:A=I*2.5/3+7.25-1.5:S=S+A^2+SIN(A)+LN(I)+SQR(I):NEXT\n"},
    {"GosubReturn", "10 FOR I=1 TO %N%:GOSUB 100:NEXT:END\n100 C=C+1:RETURN\n"},
    {"ProcedureWithLocal",
     "10 FOR I=1 TO %N%:PROCp(I):NEXT:END\n20 DEF PROCp(N):LOCAL A,B$:A=N:B$=\"x\":ENDPROC\n"},
    {"RecursiveFunction", "10 FOR I=1 TO %N%:X=FNf(5):NEXT:END\n20 DEF FNf(N) IF N<2 THEN =N ELSE =FNf(N-1)+FNf(N-2)\n"},
    {"Arrays", "10 DIM A(100),B%(10,10)\n20 FOR I=1 TO %N%:A(I MOD 100)=I:B%(I MOD 10,3)=A(I MOD 100):NEXT\n"},
    {"Strings",
     "10 A$=\"\"\n20 FOR I=1 TO %N%:A$=A$+CHR$(65+I MOD 26)\n30 IF LEN(A$)>100 THEN "
     "A$=MID$(A$,50)+LEFT$(A$,3)+RIGHT$(A$,2)+STR$(I)\n40 T=T+LEN(A$)+ASC(A$)+VAL(\"12\"):NEXT\n"},
    {"ReadData", "10 FOR R=1 TO %N%:RESTORE:FOR J=1 TO 4:READ X,Y$:NEXT:NEXT\n20 DATA 1,a,2,b,3,c,4,d\n"},
    {"RepeatWhileOn",
     "10 I=0:REPEAT I=I+1:ON I MOD 2+1 GOSUB 100,100:UNTIL I>=%N%\n20 WHILE I>0:I=I-1:ENDWHILE:END\n"
     "100 RETURN\n"},
    {"Indirection", "10 DIM M% 64\n20 FOR I=1 TO %N%:M%!4=I:?M%=I:$(M%+8)=\"ab\":X=M%!4+?M%+LEN$(M%+8):NEXT\n"},
};

class StatementLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(StatementLoop, AllocatesNothingPerIteration) {
  const LoopCase& c = GetParam();
  // Counts of the same width, so that the echoed program is as long in both.
  AllocationsFor(c.program, 1000);  // first-use initialisation of the host side
  const long few = AllocationsFor(c.program, 1000);
  const long many = AllocationsFor(c.program, 9000);
  EXPECT_EQ(many, few) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, StatementLoop, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lum::testing
