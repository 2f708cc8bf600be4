// Which of two version texts is the newer, where both are four numbers.
#pragma once

#include <string_view>

namespace tandrel {

// Number by number: 1 when a is newer, -1 when older; 0 when they are equal or either is
// not four decimal numbers joined by dots.
int compareFourPartVersions(std::string_view a, std::string_view b);

} // namespace tandrel
