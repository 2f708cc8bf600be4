// A Canvas over a QPainter, for the grid's draw handler and for tests that draw a cell apart.
#pragma once

#include "platform/canvas.h"

class QPainter;

namespace tandrel {

class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter& painter) : painter_(painter) {}
    void fillRect(const Rect& rect, Color colour) override;
    void textOut(int left, int top, const std::string& text, const Rect& clip, Color ink,
                 Color background) override;

private:
    QPainter& painter_;
};

} // namespace tandrel
