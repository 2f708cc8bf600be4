// Windows tests under Wine: a folder that takes no new entry, though the files in it stay
// writable. Wine keeps no access list, and its tests run as root, whom no file mode keeps
// out; the file system's immutable flag does, set by Linux's own chattr, which Wine starts
// like any program. The flag is cleared again when the ShutFolder is destroyed.
#pragma once

#ifdef _WIN32

#include "core/wide_text.h"
#include "support/patience.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

namespace tandrel::test {

class ShutFolder {
public:
    // marks: a folder of the test's own where each run of chattr leaves its exit status.
    ShutFolder(const std::string& folder, const std::string& marks) : folder_(folder), marks_(marks)
    {
        using UnixName = char*(CDECL*)(const wchar_t*);
        const auto proc = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
        if (!proc) {
            why_ = "not under Wine, and no access list is set by this test";
            return;
        }
        const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(proc));
        unixFolder_ = unixPath(unixName, folder_);
        unixMarks_ = unixPath(unixName, marks_);
        if (unixFolder_.empty() || unixMarks_.empty()) {
            why_ = "Wine gives no Linux path for the folder";
            return;
        }
        if (::GetFileAttributesW(L"Z:\\usr\\bin\\chattr") == INVALID_FILE_ATTRIBUTES) {
            why_ = "there is no chattr to set the immutable flag";
            return;
        }
        const std::string status = chattr("+i");
        if (status != "0")
            why_ = "chattr +i failed (" + status + "): the file system or the user cannot set the flag";
        else
            shut_ = true;
    }
    ~ShutFolder()
    {
        if (shut_)
            chattr("-i");
    }
    ShutFolder(const ShutFolder&) = delete;
    ShutFolder& operator=(const ShutFolder&) = delete;

    bool shut() const { return shut_; }
    // Why the folder could not be shut.
    const std::string& why() const { return why_; }

private:
    template <typename UnixName>
    static std::string unixPath(UnixName unixName, const std::string& path)
    {
        char* name = unixName(toWide(path).c_str());
        if (!name)
            return {};
        std::string out = name;
        ::HeapFree(::GetProcessHeap(), 0, name);
        return out;
    }

    // Runs chattr on the folder and waits for its exit status. Wine starts a Linux program
    // without waiting for it, so the program leaves its status in a file of its own.
    std::string chattr(const std::string& flag)
    {
        const std::string mark = "chattr-" + std::to_string(++runs_);
        std::wstring command = L"\"Z:\\bin\\sh\" -c \"chattr " + toWide(flag) + L" '" + toWide(unixFolder_)
            + L"'; echo $? > '" + toWide(unixMarks_) + L"/" + toWide(mark) + L".tmp' && mv '"
            + toWide(unixMarks_) + L"/" + toWide(mark) + L".tmp' '" + toWide(unixMarks_) + L"/" + toWide(mark)
            + L"'\"";
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                              &process))
            return "not started, error " + std::to_string(::GetLastError());
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        const std::string markPath = marks_ + "\\" + mark;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(markPath);
            if (in) {
                std::string status((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                while (!status.empty() && (status.back() == '\n' || status.back() == '\r'))
                    status.pop_back();
                return status;
            }
            ::Sleep(10); // the poll's pace: the condition is the file
        }
        return "no status";
    }

    std::string folder_, marks_, unixFolder_, unixMarks_, why_;
    bool shut_ = false;
    int runs_ = 0;
};

} // namespace tandrel::test

#endif
