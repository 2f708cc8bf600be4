#include "versionlist/qt/info.h"

#include "platform/window_frame.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

namespace tandrel {

Tinfo* info = nullptr;

void setDescriptionWindow(const std::string& caption, bool typedIn)
{
    info->Memo->setReadOnly(!typedIn);
    info->setWindowTitle(QString::fromStdString(caption));
}

std::string descriptionLine()
{
    return info->Memo->firstLine();
}

namespace {
// Characters as the user counts them: a pair of UTF-16 surrogates is one.
int characterCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

QString firstCharacters(const QString& text, int count)
{
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= count)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), count);
}
} // namespace

DescriptionMemo::DescriptionMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setReadOnly(true);
    setTabChangesFocus(true);
    // Checked after every change, typed or pasted, so the box never holds more.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!pasting_)
            enforceMaxLength(position, added);
    });
}

std::string DescriptionMemo::firstLine() const
{
    return document()->firstBlock().text().toStdString();
}

void DescriptionMemo::setFirstLine(const std::string& text)
{
    // The whole text is that one line: a line end inside it shows as its symbol, so that
    // the line stays one line and nothing of an earlier text stays below it.
    QString line = firstCharacters(QString::fromUtf8(text), maxLength);
    line.replace(QChar('\n'), QChar(0x240A));
    line.replace(QChar('\r'), QChar(0x240D));
    line.replace(QChar::LineSeparator, QChar(0x2424));
    line.replace(QChar::ParagraphSeparator, QChar(0x2424));
    setPlainText(line);
}

void DescriptionMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DescriptionMemo::insertFromMimeData(const QMimeData* source)
{
    // A Ctrl+Z would end the saved list's text; a CR ends a line there, as here.
    QString text = source->text();
    text.remove(QChar(0x1A));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    // Trimmed once the paste is in: inside its edit block the document takes no other edit.
    const int start = textCursor().selectionStart();
    pasting_ = true;
    insertPlainText(text);
    pasting_ = false;
    enforceMaxLength(start, textCursor().position() - start);
}

void DescriptionMemo::enforceMaxLength(int position, int added)
{
    const QString text = toPlainText();
    const int excess = characterCount(text) - maxLength;
    if (excess <= 0 || added <= 0)
        return;
    // What was just put in gives way, from its end: the text already there is never pushed
    // out, and a key pressed at the limit changes nothing.
    const QString inserted = text.mid(position, added);
    const auto kept = firstCharacters(inserted, std::max(0, characterCount(inserted) - excess)).size();
    QTextCursor cursor(document());
    cursor.setPosition(position + static_cast<int>(kept));
    // A change that replaces everything counts the document's closing paragraph mark too.
    cursor.setPosition(std::min(position + added, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

Tinfo::Tinfo(QWidget* parent) : QWidget(parent, frameFlags)
{
    setWindowTitle("Info");
    // Shown beside a dialog whose file name box keeps the keys until the user clicks in here.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Memo = new DescriptionMemo(this);
    Memo->setAccessibleName("Description");
    // The designed outer bounds: the frame comes out of the size once the window manager
    // has framed the window; later showings keep the inner size.
    setOuterBounds(*this, QRect(301, 87, 429, 68));
    Memo->setGeometry(rect()); // a hidden window has its resize event only when shown
}

void Tinfo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Memo->setGeometry(rect());
}

} // namespace tandrel
