// The system's own answer: what the agreement test and its benchmark ask Windows.
#pragma once

#include "core/wide_text.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace tandrel::test {

// The fixed file version as GetFileVersionInfoW and VerQueryValueW give it.
inline std::optional<std::string> apiVersion(const std::string& path)
{
    const std::wstring wide = toWide(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wide.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    if (!::GetFileVersionInfoW(wide.c_str(), 0, size, data.data()))
        return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed
        || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
                  fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
                  fixed->dwFileVersionLS & 0xFFFF);
    return std::string(text);
}

} // namespace tandrel::test
