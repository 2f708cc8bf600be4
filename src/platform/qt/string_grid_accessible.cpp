/*
 * Presents a StringGridWidget to assistive technology as a table with cells. Qt calls
 * gridFactory() to make a GridAccessible for a grid, which creates CellAccessible objects on
 * demand and caches them under a number made from row and column. Two row numberings are in play:
 * grid rows count from the title row, table rows from the first row after the header, and
 * headerRows() converts between them. The widget reports changes through the notify functions; a
 * reset empties the cache, since the numbers depend on the column count.
 */
#include "platform/qt/string_grid_accessible.h"

#include "platform/qt/string_grid_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

namespace tandrel {

namespace {

class GridAccessible;

// One grid cell; it reads the grid afresh on every question, so it never goes stale.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(StringGridWidget* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    // The counts are compared on each call, so a cell whose row or column has since been removed
    // reports itself invalid.
    bool isValid() const override { return grid_ && col_ < grid_->colCount() && row_ < grid_->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Description)
            return QString::fromUtf8(grid_->cellDescription(col_, row_));
        if (t != QAccessible::Name && t != QAccessible::Value)
            return {};
        return QString::fromUtf8(grid_->cell(col_, row_));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Clipped to the viewport, so a half-shown row reports just its visible part, and a cell
        // scrolled away gives an empty rectangle, which state() turns into invisible.
        const QRect r = grid_->cellRect(col_, row_).intersected(grid_->viewport()->rect());
        if (r.isEmpty())
            return {};
        return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = !isHeader();
        s.invisible = rect().isEmpty();
        s.focused = grid_->hasFocus() && col_ == grid_->col() && row_ == grid_->row();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // A header cell does not offer the table cell interface: its rowIndex() would be -1, which
        // is no row of the table.
        if (t == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    // With a header, grid row 1 is table row 0.
    int rowIndex() const override { return row_ - headerRows(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // However many rows are fixed, only the first counts as the header; further fixed rows are
    // ordinary table rows.
    int headerRows() const { return grid_ && grid_->fixedRows() > 0 ? 1 : 0; }
    bool isHeader() const { return row_ < headerRows(); }

    // Becomes null when the grid is destroyed, which isValid(), window() and parent() check for.
    QPointer<StringGridWidget> grid_;
    int col_;
    int row_;
};

// The title row, when fixed, is the header; the rows under it are the table's rows.
// Children run row by row over the whole grid, header first.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(StringGridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // The cells are registered with Qt separately from the table, so they have to be removed along
    // with it.
    ~GridAccessible() override { forgetCells(); }

    StringGridWidget* grid() const { return static_cast<StringGridWidget*>(widget()); }
    int headerRows() const { return grid()->fixedRows() > 0 ? 1 : 0; }

    // Takes a grid row, not a table row, and gives null outside the grid. Asking twice for the
    // same cell returns the same object until forgetCells() runs.
    QAccessibleInterface* cell(int col, int gridRow) const
    {
        if (col < 0 || gridRow < 0 || col >= grid()->colCount() || gridRow >= grid()->rowCount())
            return nullptr;
        // With 3 columns, column 1 of grid row 2 gets key 2 * 3 + 1 = 7. The same key means
        // another cell once the column count changes.
        const long long key = static_cast<long long>(gridRow) * grid()->colCount() + col;
        if (auto it = cells_.find(key); it != cells_.end())
            return QAccessible::accessibleInterface(it->second);
        auto* iface = new CellAccessible(grid(), col, gridRow);
        // Registering hands the object over to Qt, so the cache keeps just its id, and
        // forgetCells() deletes through Qt instead of using delete.
        cells_.emplace(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // QAccessibleInterface
    int childCount() const override { return grid()->rowCount() * grid()->colCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int cols = grid()->colCount();
        // The inverse of indexOfChild(): with 3 columns, child 7 is column 1 of grid row 2.
        return index < 0 ? nullptr : cell(index % cols, index / cols);
    }
    int indexOfChild(const QAccessibleInterface* iface) const override
    {
        auto* c = dynamic_cast<const CellAccessible*>(iface);
        // Refuses interfaces that are not grid cells, cells of another grid, and cells that have
        // dropped out of this one.
        if (!c || c->parent() != this || !c->isValid())
            return -1;
        // rowIndex() leaves the header out, while children include it, so the header row is added
        // back: table row 1, column 1 of 3 gives (1 + 1) * 3 + 1 = 7.
        return (c->rowIndex() + headerRows()) * grid()->colCount() + c->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        int col = 0;
        int row = 0;
        // The client passes screen coordinates, while the grid's cellAt() expects viewport ones.
        const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        return grid()->cellAt(local, col, row) ? cell(col, row) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Without the check, row -1 plus one header row would come out as the title row.
        return row < 0 ? nullptr : cell(column, row + headerRows());
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return headerRows() ? QString::fromUtf8(grid()->cell(column, 0)).trimmed() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid()->colCount(); }
    int rowCount() const override { return grid()->rowCount() - headerRows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Qt calls this while it handles the event sent by notifyGridReset().
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

private:
    void forgetCells()
    {
        for (const auto& [key, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // Mutable because the const lookups of the interface fill it as cells are asked for.
    mutable std::unordered_map<long long, QAccessible::Id> cells_;
};

// Defined down here because it needs GridAccessible complete. It goes through the table's cache,
// so the header cell is the same object a client gets from child().
QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const
{
    if (!headerRows())
        return {};
    auto* table = dynamic_cast<GridAccessible*>(parent());
    if (!table)
        return {};
    return {table->cell(col_, 0)};
}

QAccessibleInterface* gridFactory(const QString&, QObject* object)
{
    // Null for other objects lets Qt go on to its other factories.
    if (auto* grid = qobject_cast<StringGridWidget*>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

void installStringGridAccessibility()
{
    // A function-local static is initialised once, so later grids do not register the factory a
    // second time.
    static const bool installed = (QAccessible::installFactory(gridFactory), true);
    (void)installed;
}

void notifyGridReset(StringGridWidget* grid)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

void notifyGridCurrentCell(StringGridWidget* grid)
{
    // Without focus on the grid there is nothing to follow, and announcing the cell would draw a
    // reader away from the focused widget.
    if (!QAccessible::isActive() || !grid->hasFocus())
        return;
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
    if (QAccessibleInterface* cell = table ? table->cell(grid->col(), grid->row()) : nullptr) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tandrel
