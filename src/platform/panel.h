// A raised panel, the toolbar's strip: a parent for the controls on it.
#pragma once

#include "platform/control.h"

namespace tandrel {

class Panel : public Control {
public:
    explicit Panel(Control* parent = nullptr);
};

} // namespace tandrel
