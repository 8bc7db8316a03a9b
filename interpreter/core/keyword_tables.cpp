// The keyword data. Entry order is significant twice over: first letters
// ascend (the matcher stops early on that), and within a letter the first
// entry that fits wins, so ENDPROC must stand before END and GET$ before GET.
#include "interpreter/core/keyword_tables.h"

#include <array>
#include <vector>

namespace lum {

namespace {

// In the generated bytes the flag shows only as a 0x00 after the name; an unconditional name has
// nothing after it.
constexpr bool kIf = true;  // conditional keyword
constexpr bool kAlways = false;

// The order also protects INKEY$ from INKEY, ERROR from ERR and MODE from MOD: with MOD first, the
// text MODE would match as 0x83 with an E left over. COLOUR and COLOR share 0xFB, so one token can
// have two spellings. The array size must equal the number of entries, since a larger one pads the
// tail with empty entries and moves the cut that kMatchableEntries makes.
constexpr std::array<KeywordEntry, 127> kMain{{
    {0x80, "AND", kAlways},      {0x94, "ABS", kAlways},     {0x95, "ACS", kAlways},
    {0x96, "ADVAL", kAlways},    {0x97, "ASC", kAlways},     {0x98, "ASN", kAlways},
    {0x99, "ATN", kAlways},      {0xC6, "AUTO", kAlways},
    {0x9A, "BGET", kIf},         {0xD5, "BPUT", kIf},
    {0xFB, "COLOUR", kAlways},   {0xFB, "COLOR", kAlways},   {0xD6, "CALL", kAlways},
    {0xD7, "CHAIN", kAlways},    {0xBD, "CHR$", kAlways},    {0xD8, "CLEAR", kIf},
    {0xD9, "CLOSE", kIf},        {0xDA, "CLG", kIf},         {0xDB, "CLS", kAlways},
    {0x9B, "COS", kAlways},      {0x9C, "COUNT", kIf},
    {0xDC, "DATA", kAlways},     {0x9D, "DEG", kAlways},     {0xDD, "DEF", kAlways},
    {0xC7, "DELETE", kAlways},   {0x81, "DIV", kAlways},     {0xDE, "DIM", kAlways},
    {0xDF, "DRAW", kAlways},
    {0xE1, "ENDPROC", kIf},      {0xE0, "END", kIf},         {0xE2, "ENVELOPE", kAlways},
    {0x8B, "ELSE", kAlways},     {0xA0, "EVAL", kAlways},    {0x9E, "ERL", kIf},
    {0x85, "ERROR", kAlways},    {0xC5, "EOF", kIf},         {0x82, "EOR", kAlways},
    {0x9F, "ERR", kIf},          {0xA1, "EXP", kAlways},     {0xA2, "EXT", kIf},
    {0xE3, "FOR", kAlways},      {0xA3, "FALSE", kIf},       {0xA4, "FN", kAlways},
    {0xE5, "GOTO", kAlways},     {0xBE, "GET$", kAlways},    {0xA5, "GET", kAlways},
    {0xE4, "GOSUB", kAlways},    {0xE6, "GCOL", kAlways},
    {0x93, "HIMEM", kIf},
    {0xE8, "INPUT", kAlways},    {0xE7, "IF", kAlways},      {0xBF, "INKEY$", kAlways},
    {0xA6, "INKEY", kAlways},    {0xA8, "INT", kAlways},     {0xA7, "INSTR(", kAlways},
    {0xC9, "LIST", kAlways},     {0x86, "LINE", kAlways},    {0xC8, "LOAD", kAlways},
    {0x92, "LOMEM", kIf},        {0xEA, "LOCAL", kAlways},   {0xC0, "LEFT$(", kAlways},
    {0xA9, "LEN", kAlways},      {0xE9, "LET", kAlways},     {0xAB, "LOG", kAlways},
    {0xAA, "LN", kAlways},
    {0xC1, "MID$(", kAlways},    {0xEB, "MODE", kAlways},    {0x83, "MOD", kAlways},
    {0xEC, "MOVE", kAlways},
    {0xED, "NEXT", kAlways},     {0xCA, "NEW", kIf},         {0xAC, "NOT", kAlways},
    {0xCB, "OLD", kIf},          {0xEE, "ON", kAlways},      {0x87, "OFF", kAlways},
    {0x84, "OR", kAlways},       {0x8E, "OPENIN", kAlways},  {0xAE, "OPENOUT", kAlways},
    {0xAD, "OPENUP", kAlways},
    {0xF1, "PRINT", kAlways},    {0x90, "PAGE", kIf},        {0x8F, "PTR", kIf},
    {0xAF, "PI", kIf},           {0xF0, "PLOT", kAlways},    {0xB0, "POINT(", kAlways},
    {0xF2, "PROC", kAlways},     {0xB1, "POS", kIf},         {0xCE, "PUT", kAlways},
    {0xF8, "RETURN", kIf},       {0xF5, "REPEAT", kAlways},  {0xF6, "REPORT", kIf},
    {0xF3, "READ", kAlways},     {0xF4, "REM", kAlways},     {0xF9, "RUN", kIf},
    {0xB2, "RAD", kAlways},      {0xF7, "RESTORE", kAlways}, {0xC2, "RIGHT$(", kAlways},
    {0xB3, "RND", kIf},          {0xCC, "RENUMBER", kAlways},
    {0x88, "STEP", kAlways},     {0xCD, "SAVE", kAlways},    {0xB4, "SGN", kAlways},
    {0xB5, "SIN", kAlways},      {0xB6, "SQR", kAlways},     {0x89, "SPC", kAlways},
    {0xC3, "STR$", kAlways},     {0xC4, "STRING$(", kAlways}, {0xD4, "SOUND", kAlways},
    {0xFA, "STOP", kIf},
    {0xB7, "TAN", kAlways},      {0x8C, "THEN", kAlways},    {0xB8, "TO", kAlways},
    {0x8A, "TAB(", kAlways},     {0xFC, "TRACE", kAlways},   {0x91, "TIME", kIf},
    {0xB9, "TRUE", kIf},
    {0xFD, "UNTIL", kAlways},    {0xBA, "USR", kAlways},
    {0xEF, "VDU", kAlways},      {0xBB, "VAL", kAlways},     {0xBC, "VPOS", kIf},
    {0xFE, "WIDTH", kAlways},
    // Statement forms, named for printing; matching never reaches them.
    {0xD3, "HIMEM", kAlways},    {0xD2, "LOMEM", kAlways},   {0xD0, "PAGE", kAlways},
    {0xCF, "PTR", kAlways},      {0xD1, "TIME", kAlways},
}};
// The 5 counts the statement forms at the end of kMain, leaving 127 - 5 = 122 entries to match.
// Each form's token is 0x40 above that of its matchable namesake, such as 0x8F and 0xCF for PTR. A
// new statement form goes at the end and raises the 5; a new matchable keyword goes under its
// letter and raises only the array size.
constexpr size_t kMatchableEntries = kMain.size() - 5;

// These tokens are numbered separately: 0x80 is VARPTR( here but AND in kMain, so a byte has a
// meaning only together with its table. BYE, QUIT and SYSTEM share 0xD4.
constexpr std::array<KeywordEntry, 33> kExtension{{
    {0xCF, "BEEP", kAlways},    {0xD4, "BYE", kAlways},      {0xC7, "CHDIR", kAlways},
    {0x88, "DEEK", kAlways},    {0x84, "DIR$", kAlways},     {0xCA, "DOKE", kAlways},
    {0xC4, "ENDWHILE", kAlways}, {0x85, "FILESEG", kAlways}, {0x81, "FREE", kAlways},
    {0xC1, "HELP", kAlways},    {0xCE, "LLIST", kAlways},    {0xCD, "LPRINT", kAlways},
    {0xC5, "MKDIR", kAlways},   {0xC8, "MOUSE", kAlways},    {0xC2, "OSCLI", kAlways},
    {0xC0, "OSINT", kAlways},   {0x87, "PEEK", kAlways},     {0xD0, "PLAY", kAlways},
    {0xC9, "POKE", kAlways},    {0xD1, "PROFF", kAlways},    {0xD3, "PROMPT$", kAlways},
    {0xD2, "PRON", kAlways},    {0xD4, "QUIT", kAlways},     {0xC6, "RMDIR", kAlways},
    {0x83, "SEG", kAlways},     {0xCC, "SHELL", kAlways},    {0x86, "SIZE", kAlways},
    {0xD4, "SYSTEM", kAlways},  {0x80, "VARPTR(", kAlways},  {0x82, "VARTOP", kAlways},
    {0x89, "WEEK", kAlways},    {0xC3, "WHILE", kAlways},    {0xCB, "WOKE", kAlways},
}};

// The position is the code: " range", at index 3, is stored under kFirstFragmentMarker + 3, so
// inserting or reordering renumbers other fragments. The blanks are part of the text.
constexpr std::array<std::string_view, 8> kFragments{
    "Missing ", "No such ", "Bad ", " range", "variable", "Out of", "No ", " space",
};

// Stores no length. END gives E0 45 4E 44 00 and AND gives 80 41 4E 44; a name can end without a
// terminator because the tokens in both tables are 0x80 or above, while the names are plain ASCII.
void AppendEntry(std::vector<uint8_t>& bytes, uint8_t lead, std::string_view name, bool conditional) {
  bytes.push_back(lead);
  bytes.insert(bytes.end(), name.begin(), name.end());
  if (conditional) bytes.push_back(0x00);
}

struct GeneratedTables {
  std::vector<uint8_t> main;
  size_t matchable = 0;
  std::vector<uint8_t> extension;

  GeneratedTables() {
    for (size_t i = 0; i < kMain.size(); ++i) {
      // Taken before entry 122 is appended, so this is the byte offset at which the statement
      // forms start. It would stay 0 if no entry followed the matchable ones.
      if (i == kMatchableEntries) matchable = main.size();
      AppendEntry(main, kMain[i].token, kMain[i].name, kMain[i].conditional);
    }
    for (size_t i = 0; i < kFragments.size(); ++i)
      AppendEntry(main, uint8_t(kFirstFragmentMarker + i), kFragments[i], false);
    // The closing pair comes after the fragments; no token in kMain is 0xFF.
    main.insert(main.end(), {0xFF, 0xFF});
    for (const KeywordEntry& e : kExtension) AppendEntry(extension, e.token, e.name, e.conditional);
    extension.insert(extension.end(), {0xFF, 0xFF});
  }
};

// The first call builds the tables, and the constant static keeps them unchanged until the program
// ends, so the spans handed out below stay valid.
const GeneratedTables& Tables() {
  static const GeneratedTables tables;
  return tables;
}

}  // namespace

std::span<const KeywordEntry> MainKeywords() { return kMain; }
std::span<const KeywordEntry> ExtensionKeywords() { return kExtension; }
std::span<const std::string_view> MessageFragments() { return kFragments; }

std::span<const uint8_t> KeywordTableBytes() { return Tables().main; }
// A prefix of the full table without the fragments or the closing 0xFF pair, so a scan over it
// must stop by the span's length.
std::span<const uint8_t> MatchableKeywordBytes() {
  return std::span<const uint8_t>(Tables().main).first(Tables().matchable);
}
std::span<const uint8_t> ExtensionKeywordTableBytes() { return Tables().extension; }

}  // namespace lum
