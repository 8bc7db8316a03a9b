#pragma once
// Token values of tokenised text. They are also the program-file format, so
// they never change; the names follow the keywords they stand for.
#include <cstdint>

namespace lum::token {

// Operators and statement parts 0x80-0x8C.
constexpr uint8_t kAnd = 0x80, kDiv = 0x81, kEor = 0x82, kMod = 0x83, kOr = 0x84, kError = 0x85,
                  kLine = 0x86, kOff = 0x87, kStep = 0x88, kSpc = 0x89, kTab = 0x8A, kElse = 0x8B,
                  kThen = 0x8C;
constexpr uint8_t kLineNumber = 0x8D;  // followed by three encoded bytes
// Functions 0x8E-0xC5 (only those the core names).
constexpr uint8_t kOpenin = 0x8E, kPtr = 0x8F, kPage = 0x90, kTime = 0x91, kLomem = 0x92,
                  kHimem = 0x93, kFn = 0xA4, kTo = 0xB8, kEof = 0xC5;
// Statement forms of PTR, PAGE, TIME, LOMEM and HIMEM: function token + 0x40.
constexpr uint8_t kStatementFormOffset = 0x40;
constexpr uint8_t kFirstPseudoVariable = kPtr, kLastPseudoVariable = kHimem;
// Statements 0xC6-0xFE.
constexpr uint8_t kAuto = 0xC6, kDelete = 0xC7, kLoad = 0xC8, kList = 0xC9, kNew = 0xCA, kOld = 0xCB,
                  kRenumber = 0xCC, kSave = 0xCD, kPut = 0xCE, kPtrAssign = 0xCF, kPageAssign = 0xD0,
                  kTimeAssign = 0xD1, kLomemAssign = 0xD2, kHimemAssign = 0xD3, kSound = 0xD4,
                  kData = 0xDC, kDef = 0xDD, kEnd = 0xE0, kEndproc = 0xE1, kFor = 0xE3, kGosub = 0xE4,
                  kGoto = 0xE5, kIf = 0xE7, kLet = 0xE9, kLocal = 0xEA, kNext = 0xED, kOn = 0xEE,
                  kPrint = 0xF1, kProc = 0xF2, kRead = 0xF3,
                  kRem = 0xF4, kRepeat = 0xF5, kRestore = 0xF7, kReturn = 0xF8, kRun = 0xF9, kStop = 0xFA,
                  kColour = 0xFB, kTrace = 0xFC, kUntil = 0xFD, kWidth = 0xFE;
constexpr uint8_t kExtension = 0xFF;  // ExtensionPrefix: the next byte is an extension token

// Extension tokens (the byte after 0xFF).
namespace ext {
constexpr uint8_t kVarptr = 0x80, kFree = 0x81, kVartop = 0x82, kSeg = 0x83, kDirString = 0x84,
                  kFileseg = 0x85, kSize = 0x86, kPeek = 0x87, kDeek = 0x88, kWeek = 0x89;
constexpr uint8_t kOsint = 0xC0, kHelp = 0xC1, kOscli = 0xC2, kWhile = 0xC3, kEndwhile = 0xC4,
                  kMkdir = 0xC5, kRmdir = 0xC6, kChdir = 0xC7, kMouse = 0xC8, kPoke = 0xC9,
                  kDoke = 0xCA, kWoke = 0xCB, kShell = 0xCC, kLprint = 0xCD, kLlist = 0xCE,
                  kBeep = 0xCF, kPlay = 0xD0, kProff = 0xD1, kPron = 0xD2, kPromptString = 0xD3,
                  kBye = 0xD4;
}  // namespace ext

}  // namespace lum::token
