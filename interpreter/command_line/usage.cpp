/*
 * Holds the help text as one literal and writes it, or the short hint that points to it, to the
 * stream the caller picks. Neither function exits or returns a result, so the exit code and any
 * check of the stream are left to the caller.
 */
#include "interpreter/command_line/usage.h"

namespace lum {

// The text is written by hand, not built from the option table, so a change to kOptions in
// options.cpp has to be made here as well. The same holds for values repeated in words: the range
// 0-15 is kLargestListo's, and the default 1 is the starting value of CommandLine::listo.
void PrintUsage(std::FILE* to) {
  // The compiler joins the pieces into one string, and fputs adds no line end, so each line
  // carries its own. A "%" would be printed as it stands, since this is no format string. Options
  // without a short letter are indented so that the long names line up.
  std::fputs(
      "Usage: lumbasic [OPTION]... [PROGRAM [ARGUMENT]...]\n"
      "       lumbasic --list [--listo=N] [-o FILE] PROGRAM\n"
      "       lumbasic --tokenise [-o FILE] LISTING\n"
      "\n"
      "Starts the LUM BASIC interpreter. Without PROGRAM it shows the prompt \">\"\n"
      "and reads lines from the keyboard or, when standard input is not a\n"
      "terminal, from standard input (its end leaves the interpreter as BYE does).\n"
      "\n"
      "PROGRAM is a file, named as in the shell. A text listing (numbered lines\n"
      "as LIST prints them, a first line \"#!\" skipped) is run as a script:\n"
      "standard output receives only what it prints, and its end ends lumbasic.\n"
      "A tokenised program (as SAVE writes it) is loaded and run, then the prompt\n"
      "follows. The program finds its ARGUMENTs in the command tail ($&81).\n"
      "\n"
      "Options:\n"
      "      --list          write PROGRAM as a listing to standard output\n"
      "      --listo=N       the LISTO bits of that listing (0-15; default 1)\n"
      "      --tokenise      write LISTING as a tokenised program\n"
      "  -o, --output=FILE   write the conversion to FILE, replacing it whole\n"
      "      --exit-status   exit with 0 or 1 as a script does, in every mode\n"
      "  -h, --help          show this text and exit\n"
      "  -V, --version       show the version and exit\n"
      "\n"
      "Environment:\n"
      "  LUM_DRIVES      map DOS drives to directories, e.g. C=/path,D=/other\n"
      "                  (default: C: is the current directory)\n"
      "  LUM_PRINTER     file, or |command, that receives printer output\n"
      "                  (default: LPT1.TXT in drive C:'s directory)\n"
      "  LUMBASIC_AUDIO  wav:FILE records the speaker, none silences it\n"
      "                  (default: the default audio device)\n"
      "  LUMBASIC_DISPLAY  blocks, sixel, window or none: how the screen's\n"
      "                  graphics are shown (default: sixel where the terminal\n"
      "                  draws it, else half blocks)\n"
      "  LUMBASIC_SCREENSHOT  FILE.png: a picture of the screen at the end\n"
      "\n"
      "Exit status: a script (a listing, or any program with --exit-status),\n"
      "--list and --tokenise end with 0 when all went well and 1 after an\n"
      "untrapped error, named in one line on standard error. Otherwise 28 after\n"
      "BYE, QUIT, SYSTEM, *BYE, *DOS or the end of piped input; 1 when memory is\n"
      "short or the virtual PC itself failed. Always: 2 for a usage error, 141\n"
      "when standard output was closed, 128 + its number after a signal (143\n"
      "SIGTERM, 129 SIGHUP, ...), 74 when an open file could not be written out\n"
      "at the end (each named on standard error).\n"
      "\n"
      "See lumbasic(1) for more.\n",
      to);
}

// Names the long option, so it must follow if --help is ever renamed.
void PrintTryHelp(std::FILE* to) { std::fputs("Try 'lumbasic --help' for more information.\n", to); }

}  // namespace lum
