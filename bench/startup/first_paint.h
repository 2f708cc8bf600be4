// What the start-up benchmark's two programs share: each ends at the first paint of its
// window, once that paint has reached the X server, and reports the moment on stdout.
#pragma once

class QWidget;

namespace tandrel::bench {

// Prints "first_paint_ns N" (CLOCK_MONOTONIC) and ends the process without tearing anything
// down, right after window's first paint has been flushed and the server has answered a
// round trip behind it.
void endAtFirstPaint(QWidget& window);

} // namespace tandrel::bench
