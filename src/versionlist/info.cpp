#include "versionlist/info.h"

#include "platform/window_frame.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

namespace tandrel {

Tinfo* info = nullptr;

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
    connect(this, &QPlainTextEdit::textChanged, this, &DescriptionMemo::enforceMaxLength);
}

std::string DescriptionMemo::firstLine() const
{
    return document()->firstBlock().text().toStdString();
}

void DescriptionMemo::setFirstLine(const std::string& text)
{
    QTextCursor cursor(document()->firstBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    // BlockUnderCursor takes the line end before the block; the first block has none.
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const int rest = characterCount(toPlainText()) - characterCount(cursor.selectedText());
    cursor.insertText(firstCharacters(QString::fromUtf8(text), std::max(0, maxLength - rest)));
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
    insertPlainText(text);
}

void DescriptionMemo::enforceMaxLength()
{
    const QString text = toPlainText();
    if (characterCount(text) <= maxLength)
        return;
    const QSignalBlocker quiet(this);
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    setPlainText(firstCharacters(text, maxLength));
    cursor = textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(toPlainText().size())));
    setTextCursor(cursor);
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
