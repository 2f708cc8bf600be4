// Paths compared as Windows compares names: without regard to letter case.
#pragma once

#include "core/wide_text.h"

#include <string>

#include <windows.h>

namespace tandrel {

inline bool samePath(const std::string& a, const std::string& b)
{
    const std::wstring left = toWide(a);
    const std::wstring right = toWide(b);
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE)
        == CSTR_EQUAL;
}

} // namespace tandrel
