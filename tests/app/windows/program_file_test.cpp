// What Windows reads from tandrel.exe before it runs a line of it: the manifest, the icon and
// the version resource.
#include "core/wide_text.h"
#include "tandrel/version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

namespace tandrel {
namespace {

std::wstring programPath()
{
    return toWide(TANDREL_WINDOW_PATH);
}

// The program's resources, without running it.
struct Resources {
    // Mapped as data, the module runs no entry point and resolves no imports, yet its handle
    // serves FindResourceW and LoadImageW. It is null when the file cannot be loaded, which each
    // test has to check.
    HMODULE module = LoadLibraryExW(programPath().c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ~Resources()
    {
        if (module)
            FreeLibrary(module);
    }
};

std::string manifestText()
{
    Resources resources;
    // An ASSERT cannot stand here, because it returns without a value and this function returns a
    // string.
    EXPECT_NE(resources.module, nullptr);
    // Windows reads the manifest of a program from resource 1.
    HRSRC found = FindResourceW(resources.module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    // An empty text fails both searches in the test, so a program without a manifest is reported
    // there.
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(resources.module, found);
    // A resource has no terminating zero, so its length comes from SizeofResource. The bytes are
    // copied before the module is freed on return.
    return std::string(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(resources.module, found));
}

TEST(ProgramFile, ManifestAsksForCommonControls6AndPerMonitorV2)
{
    const std::string manifest = manifestText();
    EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos) << manifest;
}

TEST(ProgramFile, IconLoadsAtTheSizesWindowsAsksFor)
{
    Resources resources;
    ASSERT_NE(resources.module, nullptr);
    for (int size : {16, 32, 48, 256}) {
        // Loaded without LR_SHARED, the icon belongs to the test and must be destroyed.
        // GetIconInfo likewise hands out two bitmaps that the caller deletes.
        HICON icon =
            static_cast<HICON>(LoadImageW(resources.module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(ProgramFile, VersionResourceIsTheProjectVersion)
{
    const std::wstring path = programPath();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer received leads into block, which must stay alive and unchanged while fixed is
    // read.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string fixedText = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "."
        + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "."
        + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "."
        + std::to_string(LOWORD(fixed->dwFileVersionLS));
    // project(VERSION) may give fewer than four numbers; the resource pads them with zeros.
    std::string expected = programVersion;
    // A version of 1.2 has one dot, so the loop runs twice and gives 1.2.0.0.
    while (std::count(expected.begin(), expected.end(), '.') < 3)
        expected += ".0";
    EXPECT_EQ(fixedText, expected);

    wchar_t* text = nullptr;
    // The string table is found by its language and code page in hex, 0409 and 04B0. Strings
    // stored under another pair would not be found.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\OriginalFilename",
                               reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(std::wstring(text), L"tandrel.exe");
}

} // namespace
} // namespace tandrel
