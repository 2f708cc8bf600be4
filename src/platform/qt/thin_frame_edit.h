// A line edit framed by a one-pixel line in the palette's dark colour, its text where a
// style sheet's one-pixel border would put it. Drawn by hand: a style sheet gives its window
// a style of its own, about 2 ms of the program's start-up.
#pragma once

#include <QLineEdit>

namespace tandrel {

class ThinFrameEdit : public QLineEdit {
public:
    explicit ThinFrameEdit(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class StatusBox;
// The widget behind the status box.
ThinFrameEdit* widgetOf(const StatusBox* box);

} // namespace tandrel
