/*
 * Binds a key combination, read in Qt's portable form such as Ctrl+O, to a handler for a window,
 * and returns it as the platform writes it.
 */
#include "platform/shortcut.h"

#include "platform/qt/control_native.h"

#include <QKeySequence>
#include <QShortcut>

namespace tandrel {

std::string addShortcut(Control& window, const std::string& keys, std::function<void()> handler)
{
    const QKeySequence sequence(QString::fromStdString(keys), QKeySequence::PortableText);
    auto* shortcut = new QShortcut(sequence, widgetOf(&window));
    QObject::connect(shortcut, &QShortcut::activated, shortcut, std::move(handler));
    return sequence.toString(QKeySequence::NativeText).toStdString();
}

} // namespace tandrel
