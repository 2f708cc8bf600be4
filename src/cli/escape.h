// How names reach a terminal or a program: escaped text for people, JSON for machines.
#pragma once

#include "core/base64.h"

#include <optional>
#include <string>
#include <string_view>

namespace tandrel::cli {

// One field of a line of text output, safe to print: a backslash becomes "\\", the usual
// controls "\n", "\t", "\r", "\a", "\b", "\f", "\v", every other control byte (escape
// included), a C1 control, a bidirectional control, U+200B, U+2028, U+2029, U+FEFF and every
// byte that is not part of valid UTF-8 "\ooo" in octal. Printable UTF-8 stays as it is, so the
// text reads like the name on screen.
std::string escapeField(std::string_view bytes);
// The same, appended to out.
void appendEscaped(std::string& out, std::string_view bytes);

// A path of this system, escaped for a line of text output: on POSIX as escapeField. On
// Windows "\\" is the separator and no name holds "<": the backslash stays single and what
// escapeField escapes is written "<U+XXXX>", or "<xHH>" for a byte that is not UTF-8.
std::string escapePath(std::string_view path);
void appendEscapedPath(std::string& out, std::string_view path);
// The Windows form on any system.
std::string escapeWindowsPath(std::string_view path);

// The text of bytes with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string utf8ForDisplay(std::string_view bytes);

} // namespace tandrel::cli
