// The user's folders as Windows names them.
#include "core/fs.h"
#include "core/program_places.h"
#include "core/wide_text.h"

#include <memory>
#include <optional>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace tandrel {

namespace {

std::optional<std::string> knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    // The path is the caller's to free even when the call fails.
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> held(path, ::CoTaskMemFree);
    if (FAILED(result) || !path || !*path)
        return std::nullopt;
    return fromWide(path);
}

} // namespace

void probeUserFolders(PlaceFacts& facts, const EnvironmentLookup&)
{
    // An account without a profile's folders (a service's) falls back to the usual places
    // under its home, made when first written.
    const std::string home = fs::homeFolder();
    PlaceFacts::KnownFolders known;
    known.roamingAppData =
        knownFolder(FOLDERID_RoamingAppData).value_or(fs::joinPath(fs::joinPath(home, "AppData"), "Roaming"));
    known.documents = knownFolder(FOLDERID_Documents).value_or(fs::joinPath(home, "Documents"));
    facts.knownFolders = std::move(known);
}

} // namespace tandrel
