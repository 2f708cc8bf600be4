/*
 * Checks how the grid paints its cells by taking pictures of its viewport and reading single
 * pixels. Each test fills rows through setRows(), sets Compared where differences should be
 * coloured, and then takes a shot. Colours are read at a corner that text does not reach, and the
 * position of text is found as the box around all pixels that differ from the background. Compared
 * has to be set before the shot, since the painting depends on it as well as on the cell texts.
 */
#include "support/form_fixture.h"

#include "platform/qt/painter_canvas.h"
#include "platform/qt/string_grid_widget.h"
#include "platform/string_grid.h"
#include "platform/window_frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tandrel {
namespace {

// Yellow marks a differing row, and silver is the line between two cells.
const QColor yellow(255, 255, 0);
const QColor silver(192, 192, 192);

class GridDrawing : public ::testing::Test, public test::FormFixture {
protected:
    GridDrawing()
    {
        showWithoutScanning();
        grid = gridWidget(form->DataGrid);
        base = grid->viewport()->palette().color(QPalette::Base);
    }

    // Rows 1.. hold name, version and old version.
    void setRows(const std::vector<std::vector<std::string>>& rows)
    {
        // One row more than the data, for the titles in row 0. The entry at index 0 therefore
        // lands in grid row 1, and index 24 in row 25.
        grid->setRowCount(static_cast<int>(rows.size()) + 1);
        grid->setFixedRows(1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                grid->setCell(static_cast<int>(c), static_cast<int>(r + 1), rows[r][c]);
    }

    QImage shot() { return grid->viewport()->grab().toImage(); }

    // A pixel of the cell that no text reaches: the top right corner of its visible part.
    QColor cellColour(const QImage& image, int col, int row)
    {
        // The rectangle is clipped to the picture because the last row may be only partly in view,
        // and a pixel outside the picture has no colour to read.
        const QRect rect = grid->cellRect(col, row).intersected(image.rect());
        // Text starts three pixels below the cell's top, so one pixel below it is still free.
        // QRect::right() is the last column inside the rectangle, so this reads the column just
        // before it.
        return image.pixelColor(rect.right() - 1, rect.top() + 1);
    }

    // The bounding box of every pixel in rect that is not the background colour.
    static QRect ink(const QImage& image, const QRect& rect, const QColor& background)
    {
        // Starts as a null rectangle; uniting it with a pixel gives that pixel's box. Where
        // nothing was drawn the result stays empty, which callers use as the sign for no text.
        QRect box;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    StringGridWidget* grid = nullptr;
    QColor base;
};

struct Pair {
    const char* version;
    const char* oldVersion;
    // Whether the row is expected in yellow while compared; in the tests the plain name without
    // "p." is the colour itself.
    bool yellow;
};

// The texts are compared as they are: a version on one side only differs, two empty ones do not,
// and letter case alone makes a difference.
const Pair pairs[] = {
    {"1.2.0.0", "1.2.0.0", false},
    {"1.2.0.0", "1.2.0.1", true},
    {"1.2.0.0", "", true},
    {"", "1.2.0.0", true},
    {"", "", false},
    {"1.2.0.0-a", "1.2.0.0-A", true},
};

TEST_F(GridDrawing, DifferingRowsAreYellowInAllThreeColumnsOnlyWhileCompared)
{
    std::vector<std::vector<std::string>> rows;
    for (const Pair& p : pairs)
        rows.push_back({"file.dll", p.version, p.oldVersion});
    setRows(rows);
    // Seven rows of 19 pixels, the titles included, need 133, more than the 112 the grid has at
    // first. A row out of view would have no pixels to test.
    setOuterSize(*widgetOf(form.get()), QSize(560, 300)); // every row in view
    ASSERT_GE(grid->visibleRowCount(), 6);

    // The texts are already in place here, so this picture shows that unequal cells alone do not
    // bring the colour.
    QImage image = shot();
    for (int r = 0; r <= 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cellColour(image, c, r), base) << "before comparing, row " << r << " col " << c;

    Compared = true;
    grid->invalidate();
    image = shot();
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(cellColour(image, c, 0), base) << "the title row, although its titles differ";
    for (int r = 1; r <= 6; ++r) {
        const Pair& p = pairs[r - 1];
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cellColour(image, c, r), p.yellow ? yellow : base)
                << '"' << p.version << "\" vs \"" << p.oldVersion << "\" col " << c;
    }
}

TEST_F(GridDrawing, TextStartsSixRightAndThreeDownInTheWindowTextColour)
{
    setRows({{"H", "HHHH", "1.0"}});
    Compared = true;
    const QImage image = shot();
    const QFontMetrics metrics(grid->viewport()->font());
    for (int row : {0, 1}) {
        for (int col = 0; col < 3; ++col) {
            const QRect cell = grid->cellRect(col, row).intersected(image.rect());
            // "HHHH" and "1.0" differ, so the data row is yellow. With the wrong background every
            // pixel of the cell would count as text.
            const QColor background = row == 1 ? yellow : base;
            const QRect box = ink(image, cell, background);
            ASSERT_FALSE(box.isEmpty()) << col << "," << row;
            // The title texts begin with a blank, so their ink starts one blank later.
            const int blank = row == 0 ? metrics.horizontalAdvance(' ') : 0;
            EXPECT_GE(box.left(), cell.left() + 6 + blank) << col << "," << row;
            // Two pixels of play, because a letter's strokes begin slightly right of where its
            // text starts.
            EXPECT_LE(box.left(), cell.left() + 6 + blank + 2) << col << "," << row;
            // "H" and the titles' capitals reach up to the cap height below the text's top.
            const int capTop = cell.top() + 3 + metrics.ascent() - metrics.capHeight();
            EXPECT_GE(box.top(), cell.top() + 3) << col << "," << row;
            EXPECT_NEAR(box.top(), capTop, 1) << col << "," << row;
        }
    }
    // The strokes are drawn in the text colour: the darkest pixel is close to it.
    const QColor text = grid->viewport()->palette().color(QPalette::Text);
    const QRect cell = grid->cellRect(1, 1);
    QColor darkest = yellow;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = image.pixelColor(x, y);
    // Smoothed thin strokes may not reach the full text colour anywhere, hence the tolerance for
    // each channel.
    EXPECT_LE(std::abs(darkest.red() - text.red()), 64) << darkest.name().toStdString();
    EXPECT_LE(std::abs(darkest.green() - text.green()), 64) << darkest.name().toStdString();
    EXPECT_LE(std::abs(darkest.blue() - text.blue()), 64) << darkest.name().toStdString();
}

TEST_F(GridDrawing, ALongNameIsCutAtTheColumnsEdge)
{
    setRows({{std::string(200, 'W'), "", ""}});
    const QImage image = shot();
    const QRect name = grid->cellRect(0, 1);
    const QRect box = ink(image, name, base);
    // The last visible letter is cut through, so its final stroke may end a little before the
    // edge.
    EXPECT_GE(box.right(), name.right() - 3) << "the text runs up to the edge";
    const int line = name.right() + 1;
    for (int y = name.top(); y <= name.bottom(); ++y)
        EXPECT_EQ(image.pixelColor(line, y), silver) << y;
    EXPECT_TRUE(ink(image, grid->cellRect(1, 1), base).isEmpty()) << "nothing spills into Version";

    // In the grid the next cell and the line cover any spill; on a canvas of its own the
    // handler must stay inside the rectangle it is given.
    QImage canvas(200, 40, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    {
        // The inner block ends the painter before the picture is read below.
        QPainter painter(&canvas);
        painter.setFont(grid->viewport()->font());
        PainterCanvas cell(painter);
        // The rectangle is left, top, width, height: it covers columns 10 to 69, so anything from
        // 70 on must remain magenta.
        form->DataGridDrawCell(form->DataGrid, 0, 1, Rect{10, 10, 60, 18}, cell);
    }
    EXPECT_EQ(ink(canvas, QRect(70, 0, 130, 40), Qt::magenta), QRect()) << "nothing right of the cell";
    const QRect text = ink(canvas, QRect(10, 10, 60, 18), base);
    // 10 + 6 = 16. Magenta left inside the cell would count as ink and move this to 10, so the
    // check also shows that the handler fills the background itself.
    EXPECT_EQ(text.left(), 16);
    EXPECT_EQ(text.right(), 69);
    EXPECT_GE(text.top(), 13);
}

TEST_F(GridDrawing, UndecodableBytesShowAsReplacementCharacters)
{
    // A lone E9 byte is not valid UTF-8, while EF BF BD is the replacement character written out.
    // Both rows must therefore look the same, pixel for pixel.
    setRows({{"caf\xe9.dll", "", ""}, {"caf\xef\xbf\xbd.dll", "", ""}});
    const QImage image = shot();
    const QRect first = grid->cellRect(0, 1);
    const QRect second = grid->cellRect(0, 2);
    EXPECT_EQ(image.copy(first), image.copy(second));
    EXPECT_EQ(grid->cell(0, 1), "caf\xe9.dll") << "the bytes stay as they were";
}

TEST_F(GridDrawing, OnlyTheFocusFrameMarksTheCurrentCell)
{
    setRows({{"a.dll", "1.0", "1.0"}, {"b.dll", "2.0", "2.1"}, {"c.dll", "3.0", ""}});
    Compared = true;
    const QImage before = shot();
    // The frame appears only with the keyboard focus, which Qt grants only in the active window.
    QApplication::setActiveWindow(widgetOf(form.get()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 2).center());
    ASSERT_EQ(grid->row(), 2);
    // From column 1, row 2, the two keys lead to column 2, row 3. Moving on from the clicked cell
    // also shows that no mark stays behind there.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(grid->row(), 3);
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shot() != before; }, test::patienceMs));

    // The frame lies inside the current cell, and the cells keep their colours and texts.
    const QImage focused = shot();
    const QRect current = grid->cellRect(2, 3);
    QRect changed;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // One box around all changed pixels is enough: a highlight on any other cell would stretch it
    // beyond the current one.
    EXPECT_TRUE(current.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " "
                                           << changed.width() << "x" << changed.height();
    EXPECT_EQ(cellColour(focused, 0, 3), yellow);
    EXPECT_NE(focused.pixelColor(current.left() + 1, current.top() + 1), yellow);

    grid->clearFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot() == before; }, test::patienceMs))
        << "no mark without the focus";
}

TEST_F(GridDrawing, ScrolledRowsArePaintedWithTheirOwnColours)
{
    std::vector<std::vector<std::string>> rows(40, {"x.dll", "1.0", "1.0"});
    // After scrolling, row 25 stands first below the titles. If the colour came from the place on
    // the screen, it would be taken from row 1, whose versions are equal, and the yellow would be
    // missing.
    rows[24][2] = "0.9"; // row 25
    setRows(rows);
    Compared = true;
    grid->setTopRow(25);
    const QImage image = shot();
    EXPECT_EQ(cellColour(image, 0, 25), yellow);
    EXPECT_EQ(cellColour(image, 0, 26), base);
    EXPECT_EQ(cellColour(image, 0, 0), base);
}

} // namespace
} // namespace tandrel
