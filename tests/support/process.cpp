#include "support/process.h"

namespace tandrel::test {

std::wstring windowsCommandWord(const std::wstring& word)
{
    // Backslashes are plain unless a quote follows them: then each is doubled, and the quote
    // escaped; the closing quote counts as one that follows.
    std::wstring quoted = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(2 * slashes, L'\\');
    return quoted + L"\"";
}

} // namespace tandrel::test
