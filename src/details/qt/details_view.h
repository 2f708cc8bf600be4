// The details window: what one module of the grid says of itself, read when the window
// opens for it, and its SHA-256 on request. One window, refreshed for the row chosen.
#pragma once

#include "core/folder_reading.h"
#include "core/module_description.h"
#include "details/details_view.h"

#include <QDialog>

#include <memory>
#include <string>

class QFormLayout;
class QPushButton;
class QTimer;
class QLabel;

namespace tandrel {

class DetailsView : public QDialog {
    Q_OBJECT
public:
    explicit DetailsView(QWidget* parent = nullptr);
    ~DetailsView() override;

    // Shows the window for the module at path, named name in the grid, and reads it on a
    // thread of its own: one open, whose file stays open for the hash until another module
    // is shown or the window closes. An empty path: a row with no file in the folder.
    void showFor(const std::string& name, const std::string& path);

    // The lines shown, as label and value; for tests and screen readers alike.
    DetailLines lines() const { return lines_; }
    bool reading() const;
    QPushButton* hashButton() const { return hashButton_; }

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Read;
    void startHash();
    void collect();
    void showLines(const DetailLines& lines);

    std::shared_ptr<Read> read_; // the read of the module shown; its thread holds it too
    DetailLines lines_;
    QLabel* title_ = nullptr;
    QFormLayout* form_ = nullptr;
    QPushButton* hashButton_ = nullptr;
    QTimer* poll_ = nullptr;
};

} // namespace tandrel
