// Procedures, functions and the structured loops, compiled, against the
// general path (every statement by its handler, every expression read by
// the reference): each program must print the same and leave every byte of
// the Workspace the same, the frames below the stack top included. Each one
// runs twice in a row, so that the second run uses what the first compiled.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reference/text_evaluator.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class CompiledCalls : public Runtime {
 protected:
  // What a run of the stored program shows: its output, then every byte of
  // the Workspace and the stack top.
  std::string Outcome(bool compiled) {
    reference::Use(in, !compiled);
    std::string seen = Run("RUN");
    seen += Run("RUN");
    seen.append(reinterpret_cast<const char*>(in.ws.At(0)), 0x10000);
    seen += std::to_string(in.stack_top);
    reference::Use(in, false);
    return seen;
  }

  void ExpectSameAsGeneralPath(const std::vector<std::string>& program) {
    Run("NEW");
    for (const std::string& line : program) Store(line);
    const std::vector<uint8_t> before(in.ws.At(0), in.ws.At(0) + 0x10000);
    const uint16_t stack_top = in.stack_top;
    const std::string reference = Outcome(false);
    std::memcpy(in.ws.At(0), before.data(), before.size());
    in.stack_top = stack_top;
    in.funnel.ProgramChanged();
    in.funnel.VariablesCleared();
    const std::string compiled = Outcome(true);
    std::string listing;
    for (const std::string& line : program) listing += line + "\n";
    ASSERT_EQ(compiled.size(), reference.size()) << listing;
    size_t at = 0;
    while (at < compiled.size() && compiled[at] == reference[at]) ++at;
    EXPECT_EQ(at, compiled.size()) << listing << "compiled:\n"
                                   << compiled.substr(0, compiled.size() - 0x10005) << "\nreference:\n"
                                   << reference.substr(0, reference.size() - 0x10005);
  }
};

TEST_F(CompiledCalls, LoopsRunAsTheGeneralPathRunsThem) {
  const std::vector<std::vector<std::string>> programs = {
      {"10 I%=0:REPEAT I%=I%+1:J%=0:REPEAT J%=J%+I%:UNTIL J%>9:UNTIL I%=4:PRINT I%;J%"},
      {"10 REPEAT", "20 N=N+1:PRINT N;", "30 UNTIL N>=3 OR FALSE", "40 PRINT"},
      {"10 UNTIL TRUE"},
      {"10 REPEAT:GOSUB 30:PRINT \"after\"", "20 END", "30 UNTIL 1"},
      {"10 K%=0:WHILE K%<3:K%=K%+1:PRINT K%;:ENDWHILE:PRINT \"/\";K%"},
      // A false WHILE passes nested loops, quoted text and lines.
      {"10 WHILE 0:PRINT \"ENDWHILE\"", "20 WHILE 1:PRINT 2", "30 ENDWHILE:PRINT 3", "40 ENDWHILE:PRINT \"out\""},
      {"10 N=0", "20 WHILE N<2:N=N+1:WHILE N<0:ENDWHILE:PRINT N;", "30 ENDWHILE"},
      {"10 WHILE 0:PRINT 1"},
      {"10 ENDWHILE"},
      {"10 N=0:WHILE    N<2:N=N+1:GOTO 20", "20 ENDWHILE:PRINT N"},
      {"10 TRACE ON:X=0:REPEAT X=X+1:WHILE X<2:X=X+1:ENDWHILE:UNTIL X>3:TRACE OFF"},
      {"10 GOSUB 20:PRINT \"back\":END", "20 PRINT \"in\":RETURN"},
      {"10 RETURN"},
      // A return position poked below the stack top.
      {"10 GOSUB 30:PRINT \"no\":END", "20 PRINT \"poked\":END",
       "30 T=0:L=0:L=FNline(20)+3:T=FREE+VARTOP:?(T+2)=L MOD 256:?(T+3)=L DIV 256:RETURN",
       "70 DEF FNline(N):L=PAGE:WHILE ?(L+1)+256*?(L+2)<>N:L=L+?L:ENDWHILE:=L"},
  };
  for (const auto& program : programs) ExpectSameAsGeneralPath(program);
}

TEST_F(CompiledCalls, LocalAndReturnsRunAsTheGeneralPathRunsThem) {
  const std::vector<std::vector<std::string>> programs = {
      {"10 A=1:B$=\"b\":DIM C(2):C(1)=7:PROCl:PRINT A;B$;C(1)", "20 END",
       "30 DEF PROCl:LOCAL A,B$,C(1):PRINT A;B$;C(1):A=2:B$=\"x\":C(1)=3:PRINT A;B$;C(1):ENDPROC"},
      {"10 LOCAL X"},
      {"10 ENDPROC"},
      {"10 X=5:PRINT FNa(2);X;FNs(\"q\");FNz", "20 END", "30 DEF FNa(N):LOCAL X:X=N*N:=X+1",
       "40 DEF FNs(A$)=A$+A$+\"!\"", "50 DEF FNz:LOCAL A$,B%:A$=\"zz\":=A$+STR$(B%)"},
      {"10 =3"},
      {"10 PRINT FNe", "20 DEF FNe=\"a\"+1"},
      {"10 PRINT FNr(3)", "20 DEF FNr(N):IF N=0 THEN =0 ELSE LOCAL M:M=N:=M+FNr(N-1)"},
      {"10 PROCp(1):END", "20 DEF PROCp(N):LOCAL A:LOCAL B$:IF N<3 THEN PROCp(N+1)", "30 PRINT N;:ENDPROC"},
  };
  for (const auto& program : programs) ExpectSameAsGeneralPath(program);
}

TEST_F(CompiledCalls, CallsRunAsTheGeneralPathRunsThem) {
  const std::vector<std::vector<std::string>> programs = {
      // Formals of every kind, the caller's values seen by the actuals.
      {"10 N=1:B%=2:S$=\"s\":A%=4:PROCk(N+1,B%*3,S$+\"!\",A%-1):PRINT N;B%;S$;A%", "20 END",
       "30 DEF PROCk(B%,N,S$,A%):PRINT N;B%;S$;A%:ENDPROC"},
      {"10 PROCk(1,2,3,4)", "20 DEF PROCk(B%,N,S$,A%):ENDPROC"},
      {"10 PRINT FNf(2,3);FNf(2.5,-1);FNn;FNn+1", "20 END", "30 DEF FNf(X,Y%)=X*Y%+X", "40 DEF FNn=42"},
      // One formal twice: the last actual is assigned first.
      {"10 PROCt(1,2):PRINT A", "20 END", "30 DEF PROCt(A,A):PRINT A:ENDPROC"},
      {"10 PROCa(1,2)", "20 DEF PROCa(X):ENDPROC"},
      {"10 PROCa(1)", "20 DEF PROCa(X,Y):ENDPROC"},
      {"10 X=FNa(\"q\")", "20 DEF FNa(X)=X"},
      {"10 X=FNa(1)", "20 DEF FNa(X$)=1"},
      {"10 PROCnone(1)"},
      {"10 PROC a"},
      {"10 PROCa", "20 DEF PROCa(X):ENDPROC"},
      // Formals that are no plain variables: the general way.
      {"10 DIM B(3):X%=PAGE+1000:PROCe(5,7):PRINT B(1);!X%", "20 END", "30 DEF PROCe(B(1),!X%):PRINT B(1);!X%:ENDPROC"},
      {"10 PROCq(1 , 2 ):PRINT FNq( 3 ,4 )", "20 END", "30 DEF PROCq( A , B ):PRINT A;B:ENDPROC",
       "40 DEF FNq( A , B )=A-B"},
      // The last of two definitions wins; a name made by the call.
      {"10 PROCd:PRINT Z", "20 END", "30 DEF PROCd:PRINT 1:ENDPROC", "40 DEF PROCd:Z=9:ENDPROC"},
      // A call in an actual whose result is of the other kind: on from the text.
      {"10 PRINT FNt(FNs$(2));FNt(FNs$(1))", "20 END", "30 DEF FNt(N)=N*2+1", "40 DEF FNs$(N):IF N=1 THEN =\"s\" ELSE =N"},
      // A string from a name that asks for none, its actual holding calls.
      {"10 PRINT FNc(\"ab\"+STR$(FNr(1)));FNc(STR$(FNr(FNr(2))))", "20 END", "30 DEF FNc(S$)=S$+\"!\"",
       "40 DEF FNr(N)=N*3"},
      // Calls that give the kind their name does not ask for, again and again,
      // and one that changes its kind from call to call.
      {"10 FOR I=1 TO 4:A$=FNc(I):PRINT A$;LEN(FNc(I)+\"x\");FNc(I)+FNc(1):NEXT", "20 END",
       "30 DEF FNc(N)=STRING$(N,\"z\")"},
      {"10 FOR I=1 TO 6:PRINT FNk(I);\" \";:NEXT:PRINT FNk$(1)+FNk$(3):PRINT FNk$(2)", "20 END",
       "30 DEF FNk(N):IF N MOD 2 THEN =\"s\" ELSE =N", "40 DEF FNk$(N):IF N MOD 2 THEN =\"t\" ELSE =N"},
      // The same call site entered again while its actuals are evaluated.
      {"10 PRINT FNg(5)", "20 DEF FNg(N):IF N<=0 THEN =0 ELSE =N+FNg(FNg(N-2)-FNg(N-2)+N-1)"},
      {"10 PRINT FNh(3);FNh(0)", "20 END", "30 DEF FNh(N):LOCAL T$:IF N=0 THEN =\"\" ELSE T$=STR$(N):=T$+FNh(N-1)"},
      // An actual that makes a variable of its own on the way.
      {"10 PRINT FNu(FNv(1),2)", "20 END", "30 DEF FNu(A,B)=A+B+FRESH", "40 DEF FNv(X):LOCAL FRESH:FRESH=X:=FRESH*10"},
      {"10 TRACE ON:PROCr(2):TRACE OFF", "20 END", "30 DEF PROCr(N):IF N>0 THEN PROCr(N-1)", "40 ENDPROC"},
      {"10 ON 2 GOSUB 100,200,300:PRINT \"back\":ON 3 GOTO 100,200,300", "100 PRINT 1:RETURN", "200 PRINT 2:RETURN",
       "300 PRINT 3:END"},
      {"10 FOR K=0 TO 5:ON K GOTO 30,40 ELSE PRINT \"else\";K", "20 NEXT:END", "30 PRINT \"a\":GOTO 20",
       "40 PRINT \"b\":GOTO 20"},
      {"10 ON 3 GOSUB 20,30", "20 END", "30 END"},
      {"10 ON 300 GOTO 20", "20 END"},
      {"10 ON 1 PRINT"},
      {"10 K=2:ON K GOTO 20, (10+20) ,40", "20 END", "30 PRINT 30:END", "40 END"},
      {"10 ON ERROR PRINT \"caught\":END", "20 ON 1 GOTO 99"},
  };
  for (const auto& program : programs) ExpectSameAsGeneralPath(program);
}

}  // namespace
}  // namespace lum::testing
