// What every control stand-in has: a place on its parent, visibility, focus and a name a
// screen reader announces. Each toolkit gives Control::Native a body of its own (qt/, win32/).
//
// The pattern every stand-in follows (platform/NAME.h names no toolkit type):
// - NAME.h declares the class over Control; its events are std::function members set with
//   setOnSomething, called on the GUI thread; geometry and colours are the structs of types.h.
// - qt/NAME.cpp (or win32/NAME.cpp) defines its members over the toolkit's widget, which
//   Control::Native holds; anything toolkit-only that tests need is in a header in qt/.
// - A control made with a parent lives as long as the parent's native window does, as the
//   design's forms own their controls: make it with new and keep a plain pointer. One made
//   without a parent is owned by whoever made it.
#pragma once

#include "platform/types.h"

#include <memory>
#include <string>

namespace tandrel {

class Control : public Object {
public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // In the parent's client coordinates.
    Rect bounds() const;
    void setBounds(const Rect& bounds);
    int left() const { return bounds().left; }
    int top() const { return bounds().top; }
    int width() const { return bounds().width; }
    int height() const { return bounds().height; }
    void move(int left, int top);
    void resize(int width, int height);

    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    bool focused() const;
    void setFocus();
    void setAccessibleName(const std::string& name);
    // The tooltip.
    void setHint(const std::string& hint);

    // The toolkit's side; defined in qt/control_native.h or win32/.
    struct Native;
    Native& native() const { return *native_; }

protected:
    // Takes the toolkit's side of a new control and, with a parent, ties its life to the
    // parent's as the comment above says.
    Control(std::unique_ptr<Native> native, Control* parent);

private:
    std::unique_ptr<Native> native_;
};

} // namespace tandrel
