/*
 * Fills a dialog with one module's details and, on request, its SHA-256, keeping file work off the
 * window's thread. showDetails finds or makes the dialog and calls showFor, which starts a
 * detached thread and a timer. The thread leaves its results in a shared Read under its mutex, and
 * on each tick collect looks there, showing the lines once they are complete. startHash goes the
 * same way again over the file the first thread opened, so it does nothing until that read has
 * delivered one.
 */
#include "details/qt/details_view.h"

#include "core/detached_thread.h"
#include "core/file_hash.h"
#include "core/fs.h"
#include "core/grid_layout.h"
#include "core/language_id.h"
#include "core/short_date.h"
#include "core/text.h"
#include "platform/qt/control_native.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>
#include <optional>

namespace tandrel {

// What a reading thread hands over: the module, the file it keeps open for the hash,
// and the hash once asked for. The window polls it, so no thread ever waits on another,
// and a thread that outlives the window only drops its share.
struct DetailsView::Read {
    std::mutex mutex;
    bool done = false;
    std::optional<ScannedModule> module;
    std::shared_ptr<const fs::ModuleFile> file;
    // Set once and not cleared, so a Read is hashed at most once; a new row gets a new Read.
    bool hashing = false;
    std::optional<Found<std::string>> hash;
};

DetailsView::DetailsView(QWidget* parent) : QDialog(parent)
{
    setObjectName("DetailsView");
    setWindowTitle("Details");
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_);
    form_ = new QFormLayout();
    layout->addLayout(form_);
    auto* buttons = new QDialogButtonBox(this);
    hashButton_ = buttons->addButton("&SHA-256", QDialogButtonBox::ActionRole);
    // A dialog's buttons are auto-default unless told otherwise, and Enter would then press one.
    hashButton_->setAutoDefault(false);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(hashButton_, &QPushButton::clicked, this, [this] { startHash(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    poll_ = new QTimer(this);
    poll_->setInterval(15);
    connect(poll_, &QTimer::timeout, this, [this] { collect(); });
}

DetailsView::~DetailsView() = default;

bool DetailsView::reading() const
{
    return poll_->isActive();
}

void DetailsView::showFor(const std::string& name, const std::string& path)
{
    title_->setText(QString::fromStdString(name));
    setWindowTitle(QString::fromStdString("Details of " + name));
    // A thread still busy with the previous row fills its own Read, which is no longer polled, so
    // its late result cannot appear under the new title.
    read_.reset();
    hashButton_->setEnabled(false);
    if (path.empty()) {
        showLines({{"Version", "not in the folder"}});
        poll_->stop();
    } else {
        showLines({{"Version", "reading..."}});
        auto read = std::make_shared<Read>();
        read_ = read;
        const std::uint16_t language = userLanguageId();
        startDetachedThread([read, path, language] {
            // One open: the file read for the details stays open for the hash.
            int err = 0;
            std::shared_ptr<const fs::ModuleFile> kept;
            if (auto file = fs::ModuleFile::open(path, err))
                kept = std::make_shared<const fs::ModuleFile>(std::move(*file));
            ScannedModule module;
            // The callback runs only when the file opened; after a failed open the details stay
            // unset and the text carries the reason.
            module.text = moduleTextOf(path, kept.get(), err, shortDateText, [&](const fs::ModuleFile& file) {
                module.details = readFileDetails(file, language);
                return module.details->version;
            });
            // Taken only after the slow reading. The module and file are stored under the same
            // lock as done, so whoever sees done finds both.
            const std::lock_guard lock(read->mutex);
            read->module = std::move(module);
            read->file = std::move(kept);
            read->done = true;
        });
        poll_->start();
    }
    show();
    raise();
    activateWindow();
}

void DetailsView::startHash()
{
    const auto read = read_;
    if (!read)
        return;
    {
        const std::lock_guard lock(read->mutex);
        if (!read->file || read->hashing)
            return;
        read->hashing = true;
    }
    hashButton_->setEnabled(false);
    DetailLines lines = lines_;
    lines.emplace_back("SHA-256", "computing...");
    showLines(lines);
    startDetachedThread([read] {
        // The hash is computed outside the lock, or collect() would block the window until it
        // ended. startHash has already checked that the file is not null.
        std::shared_ptr<const fs::ModuleFile> file;
        {
            const std::lock_guard lock(read->mutex);
            file = read->file;
        }
        auto hash = fileSha256(*file);
        const std::lock_guard lock(read->mutex);
        read->hash = std::move(hash);
    });
    // collect() stopped the timer when it showed the details, so the hash needs it started again.
    poll_->start();
}

void DetailsView::collect()
{
    const auto read = read_;
    if (!read) {
        poll_->stop();
        return;
    }
    const std::lock_guard lock(read->mutex);
    // Returning leaves the timer running: for a 40 ms read, ticks near 15 and 30 ms end here and
    // the one near 45 ms shows the lines.
    if (!read->done)
        return;
    if (read->hashing && !read->hash)
        return;
    poll_->stop();
    ScannedModule& module = *read->module;
    if (read->hash)
        module.sha256 = read->hash;
    showLines(detailLines(module));
    hashButton_->setEnabled(read->file && !read->hash);
}

void DetailsView::showLines(const DetailLines& lines)
{
    lines_ = lines;
    // Removing a row also deletes its labels, and the rows below move up, so row 0 is the next
    // each time.
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    for (const auto& [label, value] : lines) {
        auto* text = new QLabel(QString::fromStdString(value), this);
        // Without this a label guesses the format, and a value that looks like markup would be
        // rendered as such.
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        form_->addRow(QString::fromStdString(label + ':'), text);
    }
    adjustSize();
}

bool DetailsView::event(QEvent* event)
{
    // The main window's Escape (Abort, while scanning) is not this window's: here it closes.
    if (event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepted, the key arrives as an ordinary press, which QDialog answers by rejecting.
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void DetailsView::hideEvent(QHideEvent* event)
{
    // Closed, it lets go of the file: nothing holds a module open behind the user's back.
    poll_->stop();
    read_.reset();
    QDialog::hideEvent(event);
}

void showDetails(Control& owner, const std::string& name, const std::string& path)
{
    QWidget* window = widgetOf(&owner);
    // Looked up by the object name the constructor sets; the two must stay equal, or each call
    // would make another window.
    auto* view = window->findChild<DetailsView*>("DetailsView", Qt::FindDirectChildrenOnly);
    if (!view)
        view = new DetailsView(window);
    view->showFor(name, path);
}

} // namespace tandrel
