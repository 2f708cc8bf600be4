// The status box's frame, drawn by hand, against the style sheet it stands in for.
#include "platform/application.h"
#include "platform/qt/thin_frame_edit.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tandrel {
namespace {

// Gives both edits the same font, state and size, and converts both grabs to one format, so that
// comparing the images compares only what was drawn.
QImage shot(QLineEdit& edit)
{
    edit.setFont(TandrelApplication::windowFont());
    edit.setReadOnly(true);
    edit.resize(241, 19);
    return edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ThinFrameEdit, LooksAsTheOnePixelBorderOfAStyleSheet)
{
    for (const char* text : {"Status", " Processed 1234 files of 5678",
                             "A status far longer than the box, which shows its end only when scrolled"}) {
        QLineEdit sheet(text);
        // Turns off the style's own frame, leaving the sheet's border as the only one.
        sheet.setFrame(false);
        sheet.setStyleSheet("QLineEdit { border: 1px solid palette(dark); }");
        ThinFrameEdit drawn(text);
        // Without a selection and with six characters selected, which is the whole of "Status" but
        // only part of the longer texts.
        for (const int selected : {0, 6}) {
            sheet.setSelection(0, selected);
            drawn.setSelection(0, selected);
            EXPECT_EQ(shot(drawn), shot(sheet)) << text << ", " << selected << " selected";
        }
    }
}

} // namespace
} // namespace tandrel
