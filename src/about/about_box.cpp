#include "about/about_box.h"

namespace tandrel {

// The help button's handler calls exec() through this pointer, so it has to be set before that
// button can be used.
TAboutBox* AboutBox = nullptr;

// Its panel, labels and buttons come with the help button's handler.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About");
    setFixedSize(242, 213);
}

} // namespace tandrel
