// The description window's Qt form.
#pragma once

#include "core/version_list.h"
#include "versionlist/info.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <string>

namespace tandrel {

// The description's text box: one line in use, never more than maxLength characters.
class DescriptionMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int maxLength = static_cast<int>(maxDescriptionLength);

    explicit DescriptionMemo(QWidget* parent = nullptr);

    // The first line, without its line end, as UTF-8 bytes.
    std::string firstLine() const;
    // Replaces the whole text with text's first maxLength characters, on one line.
    void setFirstLine(const std::string& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Takes what the change at position added off its end, as far as the text is too long.
    void enforceMaxLength(int position, int added);
    bool pasting_ = false;
};

class Tinfo : public QWidget {
    Q_OBJECT
public:
    // A caption and nothing else on its frame: no system menu, no minimise, maximise or close.
    static constexpr Qt::WindowFlags frameFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

    explicit Tinfo(QWidget* parent = nullptr);

    DescriptionMemo* Memo = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace tandrel
