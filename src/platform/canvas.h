// What a cell is drawn on: the toolkit's painter for the one call of a draw handler.
#pragma once

#include "platform/types.h"

#include <string>

namespace tandrel {

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void fillRect(const Rect& rect, Color colour) = 0;
    // Writes UTF-8 text with its line's top-left at (left, top) in ink on an opaque
    // background, cut at the edges of clip.
    virtual void textOut(int left, int top, const std::string& text, const Rect& clip, Color ink,
                         Color background) = 0;
};

} // namespace tandrel
