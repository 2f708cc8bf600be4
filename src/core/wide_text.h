// Windows only: text as the system takes it (UTF-16) and as Tandrel keeps it (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace tandrel {

// A lone surrogate, which no UTF-8 can hold but a Windows name can, travels as the
// three bytes UTF-8 would give it were it a character, and so comes back whole.
// Bytes that are no UTF-8 become U+FFFD.
std::wstring toWide(std::string_view text);
std::string fromWide(std::wstring_view text);

} // namespace tandrel
