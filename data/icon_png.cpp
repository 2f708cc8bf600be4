// tandrel-icon-png XPM PNG [SIZE]: the application icon as a PNG of SIZE x SIZE pixels (the
// XPM's own size when none is given) for the desktop's icon theme.
#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fputs("Usage: tandrel-icon-png XPM PNG [SIZE]\n", stderr);
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]), "XPM");
    if (image.isNull()) {
        std::fprintf(stderr, "tandrel-icon-png: cannot read %s\n", argv[1]);
        return 1;
    }
    // The bright green around the drawing is the icon's transparent colour, as in the toolbar's
    // pictures; on a desktop it would show as a green square.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = QColor(0, 255, 0).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == background)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));

    const int size = argc == 4 ? std::atoi(argv[3]) : image.width();
    if (size <= 0 || size > 1024) {
        std::fprintf(stderr, "tandrel-icon-png: bad size %s\n", argv[3]);
        return 2;
    }
    if (size != image.width()) {
        // Whole multiples keep the pixels sharp; other sizes are smoothed rather than uneven.
        const auto mode = size % image.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, mode);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "tandrel-icon-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
