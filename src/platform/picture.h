// The program's own pictures, from its resources.
#pragma once

#include <QImage>
#include <QPixmap>

namespace tandrel {

// The XPM picture at resource (":/name.xpm"), read by Qt's built-in reader: the general
// lookup would first load every image format plugin on the system to ask each about it.
// A null image when it cannot be read.
QImage programImage(const char* resource);
QPixmap programPicture(const char* resource);

} // namespace tandrel
