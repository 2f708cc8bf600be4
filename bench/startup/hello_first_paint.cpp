// The reference of the start-up benchmark: Qt's hello world, built as Tandrel is, ending at
// its first paint.
#include "first_paint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel hello("Hello, world");
    tandrel::bench::endAtFirstPaint(hello);
    hello.show();
    return app.exec();
}
