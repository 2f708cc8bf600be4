// Tells a screen reader a text it should read now, whatever has the focus.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tandrel {

// source is the control the text belongs to; its own text stays as it is.
void announce(QWidget* source, const QString& text);
// Tests hear every announcement here too, since no screen reader listens to them; an empty
// function ends that.
void setAnnouncementObserver(std::function<void(QWidget* source, const QString& text)> observer);

} // namespace tandrel
