// A flat toolbar button: a border only while the pointer is over it, no keyboard focus,
// a 16 x 16 picture with a greyed twin for the disabled state.
#pragma once

#include <QToolButton>

namespace tandrel {

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int side = 25;

    explicit SpeedButton(QWidget* parent = nullptr);

    // glyph holds the normal image and, to its right, the greyed one, each as wide as
    // the glyph is high; the colour of its bottom-left pixel is transparent. A glyph
    // less than twice as wide as high is the normal image alone.
    void setGlyph(const QPixmap& glyph);

signals:
    // Every release of a mouse button that was pressed on the button, wherever the
    // pointer is by then; pos is in the button's coordinates.
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tandrel
