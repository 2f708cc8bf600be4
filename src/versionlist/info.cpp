#include "versionlist/info.h"

namespace tandrel {

Tinfo* info = nullptr;

// Its text box comes with saving and loading version lists.
Tinfo::Tinfo(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("Info");
    setGeometry(301, 87, 429, 68);
}

} // namespace tandrel
