// A static caption beside a box; a screen reader announces it as the box's label.
#pragma once

#include "platform/control.h"

#include <string>

namespace tandrel {

class Label : public Control {
public:
    explicit Label(const std::string& caption, Control* parent = nullptr);

    std::string caption() const;
    // The caption centred in the label's bounds, rather than at their left.
    void setCentred();
    // Sizes the label to its caption.
    void fitToCaption();
    // The control the label names.
    void setFocusControl(Control* control);
};

} // namespace tandrel
