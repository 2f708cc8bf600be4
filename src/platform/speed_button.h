// A flat toolbar button: a border only while the pointer is over it, no keyboard focus,
// a 16 x 16 picture with a greyed twin for the disabled state.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>

namespace tandrel {

class SpeedButton : public Control {
public:
    static constexpr int side = 25;
    // Every release of a mouse button that was pressed on the button, wherever the pointer
    // is by then; x and y are in the button's coordinates.
    using MouseUpHandler = std::function<void(MouseButton button, ShiftState shift, int x, int y)>;

    explicit SpeedButton(Control* parent = nullptr);

    // The program's picture of that name ("save" for the resource save.xpm): the normal image
    // and, to its right, the greyed one, each as wide as the picture is high; the colour of its
    // bottom-left pixel is transparent. A picture less than twice as wide as high is the normal
    // image alone.
    void setGlyph(const std::string& picture);
    std::string hint() const;

    // A press and a release inside.
    void setOnClick(std::function<void()> handler);
    void setOnMouseUp(MouseUpHandler handler);
};

} // namespace tandrel
