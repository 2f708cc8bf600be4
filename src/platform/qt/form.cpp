/*
 * Provides a top-level window whose events are answered by replaceable handlers. FormWidget
 * overrides Qt's close, resize and drag events and calls the function stored for closing, resizing
 * or dropping, while Form's setters put those functions in place. A handler left empty is skipped:
 * the window then closes freely, and resizing tells nobody. Dropped data is reduced to one local
 * path before it reaches the handler.
 */
#include "platform/form.h"

#include "platform/application.h"
#include "platform/qt/control_native.h"
#include "platform/repaint_throttle.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace tandrel {

namespace {

// The first local file or folder of a drag; nothing for any other payload.
std::optional<std::string> droppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    // A drag holding a web link and then two files gives the first file; one with web links alone
    // gives nothing.
    for (const QUrl& url : data->urls()) {
        // Core's paths are UTF-8 on every system; encodeName would give Windows' code page.
        if (url.isLocalFile())
            return url.toLocalFile().toUtf8().toStdString();
    }
    return std::nullopt;
}

class FormWidget : public QWidget {
public:
    std::function<bool()> onClose;
    std::function<void()> onResize;
    std::function<void(const std::string&)> onDrop;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
    void closeEvent(QCloseEvent* event) override
    {
        // The handler is asked first and a false answer keeps the window open; with no handler the
        // close goes ahead.
        if (onClose && !onClose())
            event->ignore();
        else
            event->accept();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (droppedPath(event->mimeData()))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (droppedPath(event->mimeData()))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const std::optional<std::string> path = droppedPath(event->mimeData());
        if (!path)
            return;
        event->acceptProposedAction();
        if (onDrop)
            onDrop(*path);
    }
};

FormWidget* formWidget(const Form* form)
{
    return typedWidget<FormWidget>(form);
}

QWidget* newFormWidget()
{
    auto* widget = new FormWidget;
    widget->setFont(TandrelApplication::windowFont());
    return widget;
}

} // namespace

Form::Form() : Control(std::make_unique<Native>(newFormWidget()), nullptr) {}

std::string Form::caption() const
{
    return formWidget(this)->windowTitle().toStdString();
}

void Form::setCaption(const std::string& caption)
{
    formWidget(this)->setWindowTitle(QString::fromStdString(caption));
}

void Form::show()
{
    formWidget(this)->show();
}

bool Form::close()
{
    // Runs closeEvent, so the close handler can refuse, and the result is then false.
    return formWidget(this)->close();
}

void Form::setOnClose(std::function<bool()> handler)
{
    formWidget(this)->onClose = std::move(handler);
}

void Form::setOnResize(std::function<void()> handler)
{
    formWidget(this)->onResize = std::move(handler);
}

void Form::setOnDrop(std::function<void(const std::string&)> handler)
{
    FormWidget* widget = formWidget(this);
    // Without a handler the window refuses drags altogether, so no drag event reaches the widget.
    widget->setAcceptDrops(static_cast<bool>(handler));
    widget->onDrop = std::move(handler);
}

void Form::setTabOrder(const std::vector<Control*>& controls)
{
    // Qt links two widgets at a time: A, B, C becomes A to B, then B to C. Fewer than two controls
    // change nothing.
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(widgetOf(controls[i - 1]), widgetOf(controls[i]));
}

void Form::throttleRepaints(std::function<bool()> busy)
{
    QWidget* widget = formWidget(this);
    widget->installEventFilter(new RepaintThrottle(widget, std::move(busy)));
}

} // namespace tandrel
