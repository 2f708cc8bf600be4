// The status box: a read-only line of text the scan and the loads write their progress to.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>

namespace tandrel {

class StatusBox : public Control {
public:
    explicit StatusBox(const std::string& text, Control* parent = nullptr);

    std::string text() const;
    // Plain progress texts: drawn without complex shaping, which a scan's thousand rewrites
    // would pay for.
    void setText(const std::string& text);
    void deselect();
    // Has a screen reader read the text now, wherever the focus is. A reader that only follows
    // the focus hears it as the box takes the focus, which it does, anew if it had it.
    void announceText();
    // A release of the left mouse button over the box.
    void setOnClick(std::function<void()> handler);
};

} // namespace tandrel
