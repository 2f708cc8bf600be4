// Tells a screen reader a text it should read now, whatever has the focus.
#pragma once

#include <QString>

class QWidget;

namespace tandrel {

// source is the control the text belongs to; its own text stays as it is.
void announce(QWidget* source, const QString& text);

} // namespace tandrel
