// The help text of every keyword HELP lists: what it does, then its syntax,
// the two lines parted by line feed and carriage return. The texts of AND,
// DIV and HELP are the original ones; the others follow their form. Keywords
// are written in braces, so that each is stored as its token (message
// format), which also keeps the texts within the code segment.
#include <array>

#include "interpreter/core/message_texts.h"
#include "interpreter/core/tokens.h"

namespace lum {

namespace {

// Builds a row for a keyword stored as a single token byte. The false marks it as such, and it has
// to agree with the flag HELP passes to HelpTextOffset, because the byte alone is ambiguous: 0x80
// is AND here and VARPTR( among the extension rows. The text is held as a view and not copied, so
// it must be a string literal or something else that lasts as long as the table.
constexpr HelpTextSource Main(uint8_t token, std::string_view text) { return {token, false, text}; }
// Builds a row for a keyword stored as two bytes, token::kExtension and then the byte given here.
// The prefix is left out of the row; the true stands for it. HELP reads the second byte as
// `follower`, looks it up with the flag set and moves two bytes on, where a single-byte keyword
// moves one.
constexpr HelpTextSource Extension(uint8_t token, std::string_view text) { return {token, true, text}; }

// Rows are grouped by subject, not sorted (0x8E is followed by 0xAD), so a row's index says
// nothing about its token. Every single-byte token from 0x80 to 0xFE has one row except 0x8D; the
// extension rows cover 0x80 to 0x89 and 0xC0 to 0xD4. A keyword with separate function and
// statement tokens needs both rows: PAGE has 0x90 and 0xD0. Braces enclose exactly the token's own
// name, so the bracket is inside in {TAB(} but outside in {GET}(, and the O of LISTO, a plain
// character after the token, stays outside. Texts end without a newline, since HELP prints one
// after them.
constexpr std::array kHelp{
    // Operators and the words that only stand inside other statements.
    Main(0x80, "Operator giving logical or bitwise {AND}\n\rSyntax : <relational> {AND} <relational>"),
    Main(0x81, "Operator giving result of integer division\n\rSyntax : <relational> {DIV} <relational>"),
    Main(0x82, "Operator giving logical or bitwise exclusive OR\n\rSyntax : <relational> {EOR} <relational>"),
    Main(0x83, "Operator giving remainder of integer division\n\rSyntax : <relational> {MOD} <relational>"),
    Main(0x84, "Operator giving logical or bitwise {OR}\n\rSyntax : <relational> {OR} <relational>"),
    Main(0x85, "Used in {ON} {ERROR}: what to do when an error occurs\n\r"
               "Syntax : {ON} {ERROR} <statements> or {ON} {ERROR} {OFF}"),
    Main(0x86, "Used in {INPUT} {LINE}: reads the whole line typed, commas too\n\r"
               "Syntax : {INPUT} {LINE} [<prompt>] <string variable>"),
    Main(0x87, "Switches off {ON} {ERROR}, {TRACE} or the mouse\n\r"
               "Syntax : {ON} {ERROR} {OFF}, {TRACE} {OFF} or {MOUSE} {OFF}"),
    Main(0x88, "Gives the step of a {FOR} loop (1 when it is left out)\n\r"
               "Syntax : {FOR} <variable>=<num> {TO} <num> {STEP} <num>"),
    Main(0x89, "Prints a number of blanks, in {PRINT} or {INPUT}\n\rSyntax : {PRINT} {SPC}<num>"),
    Main(0x8A, "Moves to a column, or to column x of row y, in {PRINT} or {INPUT}\n\r"
               "Syntax : {PRINT} {TAB(}<column>) or {PRINT} {TAB(}<x>,<y>)"),
    Main(0x8B, "Gives what to do when the condition of {IF} or {ON} fails\n\r"
               "Syntax : {IF} <condition> {THEN} <statements> {ELSE} <statements>"),
    Main(0x8C, "Gives what {IF} does when its condition is true\n\r"
               "Syntax : {IF} <condition> {THEN} <statements> or <line>"),
    // Files.
    Main(0x8E, "Opens a file for reading, giving its channel (0 on failure)\n\rSyntax : <channel>={OPENIN} <name>"),
    Main(0xAD, "Opens a file for reading and writing, giving its channel\n\rSyntax : <channel>={OPENUP} <name>"),
    Main(0xAE, "Creates (or empties) a file for writing, giving its channel\n\rSyntax : <channel>={OPENOUT} <name>"),
    Main(0x8F, "Gives (or, as {PTR}#=, sets) the position in an open file\n\r"
               "Syntax : <num>={PTR}#<channel> or {PTR}#<channel>=<num>"),
    Main(0x9A, "Function reading the next byte of an open file\n\rSyntax : <num>={BGET}#<channel>"),
    Main(0xA2, "Function giving the length of an open file\n\rSyntax : <num>={EXT}#<channel>"),
    Main(0xC5, "Function giving {TRUE} at the end of an open file\n\rSyntax : <num>={EOF}#<channel>"),
    Main(0xD5, "Writes one byte to an open file\n\rSyntax : {BPUT}#<channel>,<num>"),
    Main(0xD9, "Closes an open file; {CLOSE}#0 closes them all\n\rSyntax : {CLOSE}#<channel>"),
    Main(0xCF, "Sets the position in an open file\n\rSyntax : {PTR}#<channel>=<num>"),
    // The memory pointers and the clock, read as functions, set as statements.
    Main(0x90, "Gives (or, as {PAGE}=, sets) the address the program starts at\n\r"
               "Syntax : <num>={PAGE} or {PAGE}=<num>"),
    Main(0x91, "Gives (or, as {TIME}=, sets) the clock, counted in timer ticks\n\r"
               "Syntax : <num>={TIME} or {TIME}=<num>"),
    Main(0x92, "Gives (or, as {LOMEM}=, sets) the address the variables start at\n\r"
               "Syntax : <num>={LOMEM} or {LOMEM}=<num>"),
    Main(0x93, "Gives (or, as {HIMEM}=, sets) the top of the memory BASIC uses\n\r"
               "Syntax : <num>={HIMEM} or {HIMEM}=<num>"),
    Main(0xD0, "Sets the address the program starts at\n\rSyntax : {PAGE}=<num>"),
    Main(0xD1, "Sets the clock, counted in timer ticks\n\rSyntax : {TIME}=<num>"),
    Main(0xD2, "Sets the address the variables start at (clearing them)\n\rSyntax : {LOMEM}=<num>"),
    Main(0xD3, "Sets the top of the memory BASIC uses\n\rSyntax : {HIMEM}=<num>"),
    // Numeric functions.
    Main(0x94, "Function giving the absolute value of a number\n\rSyntax : <num>={ABS}<num>"),
    Main(0x95, "Function giving the arc cosine, in radians\n\rSyntax : <num>={ACS}<num>"),
    Main(0x96, "Function giving the low 16 bits of its argument (no analogue port)\n\rSyntax : <num>={ADVAL}<num>"),
    Main(0x98, "Function giving the arc sine, in radians\n\rSyntax : <num>={ASN}<num>"),
    Main(0x99, "Function giving the arc tangent, in radians\n\rSyntax : <num>={ATN}<num>"),
    Main(0x9B, "Function giving the cosine of an angle in radians\n\rSyntax : <num>={COS}<num>"),
    Main(0x9D, "Function turning radians into degrees\n\rSyntax : <num>={DEG}<num>"),
    Main(0xA1, "Function giving e to the power of a number\n\rSyntax : <num>={EXP}<num>"),
    Main(0xA8, "Function giving a number rounded down to a whole number\n\rSyntax : <num>={INT}<num>"),
    Main(0xAA, "Function giving the natural logarithm\n\rSyntax : <num>={LN}<num>"),
    Main(0xAB, "Function giving the logarithm to base 10\n\rSyntax : <num>={LOG}<num>"),
    Main(0xAC, "Operator giving logical or bitwise {NOT}\n\rSyntax : {NOT}<num>"),
    Main(0xAF, "Function giving the value of pi, 3.14159265\n\rSyntax : <num>={PI}"),
    Main(0xB2, "Function turning degrees into radians\n\rSyntax : <num>={RAD}<num>"),
    Main(0xB3, "Function giving a random number\n\r"
               "Syntax : {RND}, {RND}(1) for 0 to 1, or {RND}(<n>) for 1 to n"),
    Main(0xB4, "Function giving the sign of a number: -1, 0 or 1\n\rSyntax : <num>={SGN}<num>"),
    Main(0xB5, "Function giving the sine of an angle in radians\n\rSyntax : <num>={SIN}<num>"),
    Main(0xB6, "Function giving the square root\n\rSyntax : <num>={SQR}<num>"),
    Main(0xB7, "Function giving the tangent of an angle in radians\n\rSyntax : <num>={TAN}<num>"),
    Main(0xA3, "Function giving the value false, 0\n\rSyntax : <num>={FALSE}"),
    Main(0xB9, "Function giving the value true, -1\n\rSyntax : <num>={TRUE}"),
    // Strings.
    Main(0x97, "Function giving the code of a string's first character (-1 for \"\")\n\rSyntax : <num>={ASC}<string>"),
    Main(0xA0, "Function giving the value of a string read as an expression\n\rSyntax : <value>={EVAL}<string>"),
    Main(0xA7, "Function giving where one string is found in another (0: nowhere)\n\r"
               "Syntax : <num>={INSTR(}<string>,<string>[,<start>])"),
    Main(0xA9, "Function giving the length of a string\n\rSyntax : <num>={LEN}<string>"),
    Main(0xBB, "Function giving the number a string begins with\n\rSyntax : <num>={VAL}<string>"),
    Main(0xBD, "Function giving the character with a given code\n\rSyntax : <string>={CHR$}<num>"),
    Main(0xC0, "Function giving the first characters of a string\n\rSyntax : <string>={LEFT$(}<string>,<num>)"),
    Main(0xC1, "Function giving part of a string\n\rSyntax : <string>={MID$(}<string>,<start>[,<length>])"),
    Main(0xC2, "Function giving the last characters of a string\n\rSyntax : <string>={RIGHT$(}<string>,<num>)"),
    Main(0xC3, "Function giving a number as text, or with ~ in hexadecimal\n\r"
               "Syntax : <string>={STR$}<num> or <string>={STR$}~<num>"),
    Main(0xC4, "Function giving a string repeated a number of times\n\rSyntax : <string>={STRING$(}<num>,<string>)"),
    // The keyboard, the screen and the error readers.
    Main(0x9C, "Function giving the characters printed since the last new line\n\rSyntax : <num>={COUNT}"),
    Main(0x9E, "Function giving the line number of the last error\n\rSyntax : <num>={ERL}"),
    Main(0x9F, "Function giving the number of the last error\n\rSyntax : <num>={ERR}"),
    Main(0xA5, "Function waiting for a key and giving its code; {GET}( reads a port\n\r"
               "Syntax : <num>={GET} or <num>={GET}(<port>)"),
    Main(0xBE, "Function waiting for a key and giving it as a string\n\rSyntax : <string>={GET$}"),
    Main(0xA6, "Function giving the code of a key waiting, or -1 when there is none\n\rSyntax : <num>={INKEY}<num>"),
    Main(0xBF, "Function giving a key waiting, or \"\" when there is none\n\rSyntax : <string>={INKEY$}<num>"),
    Main(0xB1, "Function giving the column of the text cursor\n\rSyntax : <num>={POS}"),
    Main(0xBC, "Function giving the row of the text cursor\n\rSyntax : <num>={VPOS}"),
    Main(0xB0, "Function giving the colour of a pixel in a graphics mode\n\rSyntax : <num>={POINT(}<x>,<y>)"),
    // Functions, procedures and machine code.
    Main(0xA4, "Calls a function that {DEF} {FN} defines, giving its value\n\r"
               "Syntax : <value>={FN}<name>[(<expression>,...)]"),
    Main(0xB8, "Gives the limit of a {FOR} loop; {TO}P gives the end of the program\n\r"
               "Syntax : {FOR} <variable>=<num> {TO} <num> or <num>={TO}P"),
    Main(0xBA, "Function calling machine code, giving its result\n\rSyntax : <num>={USR}<address>"),
    // The editing commands.
    Main(0xC6, "Numbers the lines typed from then on, until an error or Escape\n\rSyntax : {AUTO} [<start>][,<step>]"),
    Main(0xC7, "Deletes a range of program lines\n\rSyntax : {DELETE} <first>[,<last>]"),
    Main(0xC8, "Loads a program file (.LUM unless the name says otherwise)\n\rSyntax : {LOAD} <name>"),
    Main(0xC9, "Lists the program or part of it; {LIST}O sets the indentation\n\r"
               "Syntax : {LIST} [<first>][,<last>] or {LIST}O <num>"),
    Main(0xCA, "Empties the program ({OLD} brings it back)\n\rSyntax : {NEW}"),
    Main(0xCB, "Brings the program back after {NEW}\n\rSyntax : {OLD}"),
    Main(0xCC, "Renumbers the lines, and the line numbers written in them\n\rSyntax : {RENUMBER} [<start>][,<step>]"),
    Main(0xCD, "Saves the program to a file (.LUM unless the name says otherwise)\n\rSyntax : {SAVE} <name>"),
    // Statements.
    Main(0xCE, "Writes a byte to an I/O port\n\rSyntax : {PUT} <port>,<num>"),
    Main(0xD4, "Plays a note through the resident handler midires\n\r"
               "Syntax : {SOUND} <channel>,<amplitude>,<pitch>,<duration>"),
    Main(0xD6, "Calls machine code, with variables in a parameter block\n\rSyntax : {CALL} <address>[,<variable>...]"),
    Main(0xD7, "Loads a program file and runs it\n\rSyntax : {CHAIN} <name>"),
    Main(0xD8, "Clears the variables, all but @% and A% to Z%\n\rSyntax : {CLEAR}"),
    Main(0xDA, "Clears the graphics screen\n\rSyntax : {CLG}"),
    Main(0xDB, "Clears the screen\n\rSyntax : {CLS}"),
    Main(0xDC, "Holds the items that {READ} reads\n\rSyntax : {DATA} <item>[,<item>...]"),
    Main(0xDD, "Begins the definition of a procedure or a function\n\r"
               "Syntax : {DEF} {PROC}<name>[(<parameters>)] or {DEF} {FN}<name>..."),
    Main(0xDE, "Makes an array, or reserves bytes of memory\n\r"
               "Syntax : {DIM} <name>(<size>[,<size>...]) or {DIM} <variable> <bytes>"),
    Main(0xDF, "Draws a line to a point in a graphics mode\n\rSyntax : {DRAW} <x>,<y>"),
    Main(0xE0, "Ends the program\n\rSyntax : {END}"),
    Main(0xE1, "Returns from a procedure\n\rSyntax : {ENDPROC}"),
    Main(0xE2, "Defines an envelope for {SOUND}, through midires\n\r"
               "Syntax : {ENVELOPE} n,t,pi1,pi2,pi3,pn1,pn2,pn3,aa,ad,as,ar,ala,ald"),
    Main(0xE3, "Begins a loop that counts a variable up or down\n\r"
               "Syntax : {FOR} <variable>=<num> {TO} <num> [{STEP} <num>]"),
    Main(0xE4, "Calls a subroutine, which ends at {RETURN}\n\rSyntax : {GOSUB} <line>"),
    Main(0xE5, "Goes to a line\n\rSyntax : {GOTO} <line>"),
    Main(0xE6, "Sets the graphics colour and the way it is drawn\n\rSyntax : {GCOL} <mode>,<colour>"),
    Main(0xE7, "Runs statements when a condition is true, others when not\n\r"
               "Syntax : {IF} <condition> [{THEN}] <statements> [{ELSE} <statements>]"),
    Main(0xE8, "Reads values typed at the keyboard, or from a file with #\n\r"
               "Syntax : {INPUT} [<prompt>] <variable>,... or {INPUT}#<channel>,<variable>"),
    Main(0xE9, "Gives a variable a value ({LET} may be left out)\n\rSyntax : [{LET}] <variable>=<expression>"),
    Main(0xEA, "Makes variables local to a procedure or a function\n\rSyntax : {LOCAL} <variable>[,<variable>...]"),
    Main(0xEB, "Sets the screen mode, clearing the screen\n\rSyntax : {MODE} <num>"),
    Main(0xEC, "Moves the graphics cursor to a point\n\rSyntax : {MOVE} <x>,<y>"),
    Main(0xED, "Ends a {FOR} loop\n\rSyntax : {NEXT} [<variable>[,<variable>...]]"),
    Main(0xEE, "Goes to the line a number picks; {ON} {ERROR} traps errors\n\r"
               "Syntax : {ON} <num> {GOTO} <line>,... [{ELSE} <statements>]"),
    Main(0xEF, "Sends bytes to the screen as they are (with ; two bytes)\n\rSyntax : {VDU} <num>[,<num>...]"),
    Main(0xF0, "Plots in a graphics mode: k says what\n\rSyntax : {PLOT} <k>,<x>,<y>"),
    Main(0xF1, "Prints numbers and strings on the screen, or to a file with #\n\r"
               "Syntax : {PRINT} [<item>][;|,|'<item>...] or {PRINT}#<channel>,<item>..."),
    Main(0xF2, "Calls a procedure that {DEF} {PROC} defines\n\rSyntax : {PROC}<name>[(<expression>,...)]"),
    Main(0xF3, "Reads values from {DATA} statements, or from a file with #\n\r"
               "Syntax : {READ} <variable>[,<variable>...]"),
    Main(0xF4, "A remark: the rest of the line is not run\n\rSyntax : {REM} <text>"),
    Main(0xF5, "Begins a loop that ends at {UNTIL}\n\rSyntax : {REPEAT} <statements> {UNTIL} <condition>"),
    Main(0xF6, "Prints the message of the last error\n\rSyntax : {REPORT}"),
    Main(0xF7, "Makes {READ} start again at the first {DATA}, or at a line\n\rSyntax : {RESTORE} [<line>]"),
    Main(0xF8, "Returns from a subroutine that {GOSUB} called\n\rSyntax : {RETURN}"),
    Main(0xF9, "Runs the program, or loads a program file and runs it\n\rSyntax : {RUN} or {RUN} <name>"),
    Main(0xFA, "Stops the program with a message naming the line\n\rSyntax : {STOP}"),
    Main(0xFB, "Sets the colour of the text (128 and above: its background)\n\rSyntax : {COLOUR} <num>"),
    Main(0xFC, "Prints the number of each line as it is run\n\r"
               "Syntax : {TRACE} {ON}, {TRACE} {OFF} or {TRACE} <line below which>"),
    Main(0xFD, "Ends a {REPEAT} loop once its condition is true\n\rSyntax : {REPEAT} <statements> {UNTIL} <condition>"),
    Main(0xFE, "Sets the width at which lines break (0: never)\n\rSyntax : {WIDTH} <num>"),
    // The extension functions.
    Extension(0x80, "Function giving the address of a variable's value\n\rSyntax : <num>={VARPTR(}<variable>)"),
    Extension(0x81, "Function giving the free bytes between variables and stack\n\rSyntax : <num>={FREE}"),
    Extension(0x82, "Function giving the first free byte above the variables\n\rSyntax : <num>={VARTOP}"),
    Extension(0x83, "Function giving the segment of the Workspace\n\rSyntax : <num>={SEG}"),
    Extension(0x84, "Function giving the current directory of a drive\n\rSyntax : <string>={DIR$}<drive>"),
    Extension(0x85, "Function giving the segment of the file buffers\n\rSyntax : <num>={FILESEG}"),
    Extension(0x86, "Function giving the size of a file, or -1 when there is none\n\rSyntax : <num>={SIZE}<name>"),
    Extension(0x87, "Function reading a byte of memory in any segment\n\rSyntax : <num>={PEEK} <segment>,<offset>"),
    Extension(0x88, "Function reading four bytes of memory in any segment\n\rSyntax : <num>={DEEK} <segment>,<offset>"),
    Extension(0x89, "Function reading two bytes of memory in any segment\n\rSyntax : <num>={WEEK} <segment>,<offset>"),
    // The extension statements.
    Extension(0xC0, "Calls a software interrupt, registers in A% B% C% D% X% Y%\n\rSyntax : {OSINT} <num>"),
    Extension(0xC1, "Gives list of keywords or help on a keyword\n\rSyntax : {HELP} or {HELP} <keyword>"),
    Extension(0xC2, "Carries out a star command given as a string\n\rSyntax : {OSCLI} <string>"),
    Extension(0xC3, "Begins a loop that runs while a condition is true\n\r"
                    "Syntax : {WHILE} <condition> <statements> {ENDWHILE}"),
    Extension(0xC4, "Ends a {WHILE} loop\n\rSyntax : {WHILE} <condition> <statements> {ENDWHILE}"),
    Extension(0xC5, "Creates a directory\n\rSyntax : {MKDIR} <path>"),
    Extension(0xC6, "Removes an empty directory\n\rSyntax : {RMDIR} <path>"),
    Extension(0xC7, "Changes the current directory\n\rSyntax : {CHDIR} <path>"),
    Extension(0xC8, "Reads, moves, shows or hides the mouse\n\r"
                    "Syntax : {MOUSE} <x>,<y>,<b>, {MOUSE} {TO} <x>,<y> or {MOUSE} {ON}|{OFF}"),
    Extension(0xC9, "Writes a byte of memory in any segment\n\rSyntax : {POKE} <segment>,<offset>,<num>"),
    Extension(0xCA, "Writes four bytes of memory in any segment\n\rSyntax : {DOKE} <segment>,<offset>,<num>"),
    Extension(0xCB, "Writes two bytes of memory in any segment\n\rSyntax : {WOKE} <segment>,<offset>,<num>"),
    Extension(0xCC, "Runs the command processor until it exits\n\rSyntax : {SHELL}"),
    Extension(0xCD, "Prints on the printer as {PRINT} prints on the screen\n\rSyntax : {LPRINT} [<item>][;|,|'<item>...]"),
    Extension(0xCE, "Lists the program on the printer\n\rSyntax : {LLIST} [<first>][,<last>]"),
    Extension(0xCF, "Sounds the bell\n\rSyntax : {BEEP}"),
    Extension(0xD0, "Sounds the speaker at a pitch for a number of ticks\n\rSyntax : {PLAY} <pitch>,<ticks>"),
    Extension(0xD1, "Stops copying the screen's output to the printer\n\rSyntax : {PROFF}"),
    Extension(0xD2, "Copies the screen's output to the printer\n\rSyntax : {PRON}"),
    Extension(0xD3, "Sets the prompt's text (at most 20 characters)\n\rSyntax : {PROMPT$}=<string>"),
    Extension(0xD4, "Leaves BASIC for DOS (QUIT and SYSTEM are the same)\n\rSyntax : {BYE}"),
};

}  // namespace

// Gives access to the table from outside, as it has internal linkage. The span points at static
// storage, so it stays valid for the whole run and needs no freeing, and its length follows the
// number of rows: a new keyword needs just a new row. Whoever searches it must compare both the
// token and the extension flag, and must not rely on the order.
std::span<const HelpTextSource> HelpTextSources() { return kHelp; }

}  // namespace lum
