#include "versionlist/row_facts_reading.h"

#include "core/grid_layout.h"
#include "core/list_compare.h"
#include "core/short_date.h"
#include "platform/gui_thread.h"

#include <algorithm>
#include <utility>

namespace tandrel {

namespace {
// As long as the scan waits for a read in flight once stopped.
constexpr auto readPatience = std::chrono::milliseconds(100);
} // namespace

RowFactsReading::~RowFactsReading()
{
    stop();
}

void RowFactsReading::start(FolderListing listing, std::vector<int> rows, ModuleExtras extras,
                            ModuleReader read, Progress progress, Done done)
{
    stop();
    rows_ = std::move(rows);
    const int last = rows_.empty() ? firstDataRow : *std::max_element(rows_.begin(), rows_.end());
    facts_.assign(static_cast<std::size_t>(last - firstDataRow + 1), RowFacts{});
    taken_ = 0;
    progress_ = std::move(progress);
    done_ = std::move(done);
    reading_.emplace(std::move(listing), shortDateText, std::move(read), readAheadSetting(false), extras);
    wakeUp_ = std::make_shared<WakeUp>();
    wakeUp_->owner = this;
    // Called on a reading thread, under the reading's lock: it only posts, at most one
    // wake-up at a time however fast the results come.
    reading_->notifyWhenReady([wakeUp = wakeUp_] {
        if (!wakeUp->posted.exchange(true))
            post(wakeUp);
    });
    // What was read before the notification was set up is taken at once.
    wakeUp_->posted = true;
    post(wakeUp_);
}

void RowFactsReading::post(const std::shared_ptr<WakeUp>& wakeUp)
{
    postToGuiThread([wakeUp] {
        if (wakeUp->owner)
            wakeUp->owner->wake(wakeUp);
    });
}

void RowFactsReading::wake(const std::shared_ptr<WakeUp>& wakeUp)
{
    if (wakeUp != wakeUp_)
        return;
    std::exception_ptr error;
    try {
        if (!takeReady())
            return;
    } catch (...) {
        error = std::current_exception();
    }
    // Handed over once the reading is gone, so that done may start the next one.
    Done done = std::move(done_);
    std::vector<RowFacts> facts = error ? std::vector<RowFacts>() : std::move(facts_);
    stop();
    if (done)
        done(std::move(facts), error);
}

bool RowFactsReading::stop()
{
    if (!reading_)
        return false;
    // No notification runs once this returns, so none posts to an object that may go.
    reading_->notifyWhenReady({});
    reading_->stop(readPatience);
    reading_.reset();
    wakeUp_->owner = nullptr;
    wakeUp_.reset();
    progress_ = nullptr;
    done_ = nullptr;
    return true;
}

bool RowFactsReading::takeReady()
{
    // Cleared before the results are looked at: one that comes meanwhile posts anew.
    wakeUp_->posted = false;
    const std::size_t count = reading_->size();
    const std::size_t before = taken_;
    const auto sameListing = [this] { return FolderListing{reading_->folder(), reading_->names()}; };
    while (taken_ < count) {
        std::optional<ScannedModule> module =
            reading_->tryNextFor(taken_, reading_->path(taken_), sameListing);
        if (!module)
            break;
        facts_[static_cast<std::size_t>(rows_[taken_] - firstDataRow)] = scannedFacts(*module);
        ++taken_;
    }
    if (taken_ == count)
        return true;
    // A copy: what the progress shows may stop the reading, which lets go of progress_.
    if (taken_ != before && progress_) {
        const Progress progress = progress_;
        progress(taken_, count);
    }
    return false;
}

} // namespace tandrel
