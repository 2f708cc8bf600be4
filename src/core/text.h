// Byte-string helpers: Tandrel's texts are bytes as the file system and files hold them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Maps only A to Z; every other byte, accented letters included, stays.
std::string lowerAscii(std::string_view s);

// Removes leading and trailing bytes with codes 0 to 32.
std::string trimControls(std::string_view s);

// The parts between separators, empty ones included: "a||b" gives "a", "", "b".
std::vector<std::string> splitText(std::string_view text, char separator);

// Compares without regard to the letter case of A to Z only.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
int compareIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace tandrel
