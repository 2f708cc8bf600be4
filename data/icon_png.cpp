// tandrel-icon-png XPM PNG: the application icon as PNG for the desktop's icon theme.
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: tandrel-icon-png XPM PNG\n", stderr);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]), "XPM");
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "tandrel-icon-png: cannot convert %s\n", argv[1]);
        return 1;
    }
    return 0;
}
