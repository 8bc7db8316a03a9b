#pragma once
// The file-name rule of every file operation: a name is read up to a space,
// a carriage return or a double quote (which may also open and close it), and
// a name with no "." after its last "\" gets ".LUM". A double quote inside an
// unquoted name is "Bad string". The text is left after the name (after the
// closing quote), for the caller's further arguments.
#include <string>

#include "interpreter/services/command_text.h"

namespace lum {

std::string ParseFileName(CommandText& text);

}  // namespace lum
