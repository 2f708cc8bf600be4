// The Qt widget behind SpeedButton (platform/speed_button.h); tests reach it through buttonWidget().
#pragma once

#include <QToolButton>

namespace tandrel {

class SpeedButtonWidget : public QToolButton {
    Q_OBJECT
public:
    static constexpr int side = 25;

    explicit SpeedButtonWidget(QWidget* parent = nullptr);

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

class SpeedButton;
SpeedButtonWidget* buttonWidget(const SpeedButton* button);

} // namespace tandrel
