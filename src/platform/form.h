// A top-level window: caption, bounds, show and close, and the events of a window as a whole.
// It is the parent of the controls on it, and owns them.
#pragma once

#include "platform/control.h"

#include <functional>
#include <string>
#include <vector>

namespace tandrel {

class Form : public Control {
public:
    // In the program's window font, which the main window's and the About box's layout is
    // made for.
    Form();

    std::string caption() const;
    void setCaption(const std::string& caption);

    void show();
    // As the close box does: the close handler may refuse it. Whether the window closed.
    bool close();

    // Whether the window is let close; one that returns false keeps it open.
    void setOnClose(std::function<bool()> handler);
    // After the window's size changed.
    void setOnResize(std::function<void()> handler);
    // A local file or folder dropped on the window, as a UTF-8 path. Without a handler the
    // window takes no drops.
    void setOnDrop(std::function<void(const std::string&)> handler);

    // Tab goes through controls in this order.
    void setTabOrder(const std::vector<Control*>& controls);
    // While busy() is true, repaints come at the screen's refresh rate at most.
    void throttleRepaints(std::function<bool()> busy);
};

} // namespace tandrel
