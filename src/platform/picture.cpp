/*
 * Decodes an XPM resource with the format fixed in advance; the pixmap form is converted from that
 * image.
 */
#include "platform/picture.h"

#include <QImageReader>

namespace tandrel {

QImage programImage(const char* resource)
{
    QImageReader reader(QString::fromUtf8(resource), "xpm");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap programPicture(const char* resource)
{
    return QPixmap::fromImage(programImage(resource));
}

} // namespace tandrel
