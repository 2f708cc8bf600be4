/*
 * Reads the modules of one listed folder through a read-ahead and hands the results out in the
 * listing's order. startAt() builds the read-ahead over the names from a given index, and its
 * reads make their paths from the shared listing, then pass them with a copy of the settings to
 * the reader. next() takes results straight on, while nextFor() and tryNextFor() first check that
 * the reading still stands at the caller's row, and relist and restart if not. stop() comes last.
 */
#include "core/folder_reading.h"

#include "core/file_enumerator.h"
#include "core/file_hash.h"
#include "core/fs.h"
#include "core/language_id.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

namespace tandrel {

FolderListing listFolderModules(const std::string& folder, std::string_view mask)
{
    return {folder, listMatchingFiles(folder, mask)};
}

FolderListing listFolderModulesRecursive(const std::string& folder, std::string_view mask,
                                         const UnreadableFolder& unreadable)
{
    return {folder, listMatchingFilesRecursive(folder, mask, unreadable)};
}

namespace {

// Hashes read whole files: past a couple of requests a core, wider only costs a block a thread.
ReadAheadLimits hashingLimits(ReadAheadLimits limits, const ModuleExtras& extras)
{
    // Equal least and threads are a fixed width and stay as they are. Otherwise 2 cores cap
    // threads at 8 and 16 cores at 32, and least is lowered with it so that it never exceeds
    // threads.
    if (extras.hash && limits.least != limits.threads) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        limits.threads = std::min(limits.threads, std::max<std::size_t>(8, 2 * cores));
        limits.least = std::min(limits.least, limits.threads);
    }
    return limits;
}

} // namespace

ReadAheadLimits readAheadSetting(bool callerReads)
{
    return readAheadLimits(callerReads, std::getenv("TANDREL_READ_AHEAD"));
}

ScannedModule readScannedModule(const std::string& path, const ModuleReadSettings& settings)
{
    const ModuleExtras& extras = settings.extras;
    if (!extras.details && !extras.hash)
        return {moduleText(path, settings.language, settings.formatDate, settings.folders.get()), {}, {}};
    ScannedModule result;
    // The callback fills sha256 and details in result while moduleText has the file open, so one
    // open serves all three; only the text comes back by return.
    result.text = moduleText(
        path, settings.formatDate,
        [&](const fs::ModuleFile& file) {
            if (file.status().isDirectory)
                return Found<FileVersion>::none("is a folder");
            // Hashed ahead of the version, so a module whose version is not found still gets its
            // hash.
            if (extras.hash)
                result.sha256 = fileSha256(file);
            if (!extras.details)
                return readFileVersion(file, settings.language);
            result.details = readFileDetails(file, settings.language);
            return result.details->version;
        },
        settings.folders.get());
    return result;
}

FolderReading::FolderReading(FolderListing listing, DateFormatter formatDate, ModuleReader read,
                             ReadAheadLimits limits, ModuleExtras extras)
    : listing_(std::make_shared<FolderListing>(std::move(listing))), settings_{userLanguageId(),
                                                                               std::move(formatDate),
                                                                               extras,
                                                                               {}},
      read_(std::move(read)), limits_(hashingLimits(limits, extras))
{
    startAt(0);
}

namespace {
void pathIn(const FolderListing& listing, std::size_t k, std::string& path)
{
    const std::string& name = listing.names[k];
    if (listing.folder.empty())
        path.assign(name);
    else
        fs::joinRelativeInto(path, listing.folder, name);
}
} // namespace

std::string FolderReading::path(std::size_t k) const
{
    std::string path;
    pathIn(*listing_, k, path);
    return path;
}

std::string FolderReading::takeName(std::size_t k)
{
    return std::move(listing_->names[k]);
}

std::optional<std::string> FolderReading::upcoming() const
{
    return ahead_ ? ahead_->upcoming() : std::nullopt;
}

void FolderReading::startAt(std::size_t k)
{
    // The old reading's reads in flight end on their own; their results are dropped.
    if (ahead_) {
        // Unhooked before the reset, so that a late read of the old reading does not wake the
        // caller for a result already dropped.
        ahead_->notifyWhenReady({});
        ahead_.reset();
    }
    first_ = k;
    // A new listing may name folders since replaced: they are opened afresh.
    settings_.folders = std::make_shared<fs::ModuleFolders>();
    // The read-ahead counts from 0, so k is added back: started at 5, its item 2 is names[7]. A k
    // past the end gives a count of 0, where the unsigned subtraction would wrap. Both lambdas
    // hold their own shared pointers, so replacing listing_ or the folders leaves running reads
    // intact.
    ahead_.emplace(
        k < size() ? size() - k : 0,
        [listing = listing_, k](std::size_t j, std::string& path) { pathIn(*listing, k + j, path); },
        [read = read_, settings = settings_](const std::string& p) { return read(p, settings); }, limits_);
    if (notify_)
        ahead_->notifyWhenReady(notify_);
}

ScannedModule FolderReading::next()
{
    return ahead_->next();
}

void FolderReading::followListing(std::size_t k, const std::string& path,
                                  const std::function<FolderListing()>& relist)
{
    const std::optional<std::string> expected = upcoming();
    // The path alone is not enough, since the same file may now stand in another row: started at 5
    // with 3 taken, only k = 8 goes on. After a restart path is not compared again; the result is
    // for whatever the new listing has at k.
    if (!expected || *expected != path || first_ + ahead_->position() != k) {
        listing_ = std::make_shared<FolderListing>(relist());
        startAt(k);
    }
}

ScannedModule FolderReading::nextFor(std::size_t k, const std::string& path,
                                     const std::function<FolderListing()>& relist)
{
    followListing(k, path, relist);
    return next();
}

std::optional<ScannedModule> FolderReading::tryNextFor(std::size_t k, const std::string& path,
                                                       const std::function<FolderListing()>& relist)
{
    followListing(k, path, relist);
    return ahead_->tryNext();
}

void FolderReading::notifyWhenReady(std::function<void()> notify)
{
    notify_ = std::move(notify);
    if (ahead_)
        ahead_->notifyWhenReady(notify_);
}

void FolderReading::stop(std::chrono::steady_clock::duration patience)
{
    if (!ahead_)
        return;
    // Cancelled first, so that settle() has only the reads already started to wait for.
    ahead_->cancel();
    ahead_->settle(patience);
}

} // namespace tandrel
