// Geometry, colour and the sender of an event, as the handlers speak of them: plain values that
// each toolkit's controls turn into their own.
#pragma once

#include <cstdint>

namespace tandrel {

// Whatever raised an event: a control, or the window itself. Handlers take it as the design's
// Sender and mostly ignore it.
class Object {
public:
    virtual ~Object() = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// left and top are inside; left + width and top + height are the first pixels outside.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

enum class MouseButton { left, right, middle, other };

// The keys held with a click, as the design's Shift set.
struct ShiftState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    friend bool operator==(const ShiftState&, const ShiftState&) = default;
};

} // namespace tandrel
