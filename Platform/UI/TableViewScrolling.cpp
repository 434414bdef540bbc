/*
 * Turns a table's visible rows and row counts into one animated scrollToRow() call, or into none
 * when the target row does not exist.
 */
#include "Platform/UI/TableViewScrolling.h"

#include "Platform/UI/TableView.h"

namespace TableViewScrolling {

void scrollOneRowUp(TableView &tableView)
{
    const QList<IndexPath> visible = tableView.indexPathsForVisibleRows();
    // Row 0 has no predecessor in its own section: with row 0 of section 1 on top nothing moves,
    // even if section 0 has rows.
    if (visible.isEmpty() || visible.first().row == 0)
        return;
    const IndexPath first = visible.first();
    tableView.scrollToRow({first.section, first.row - 1}, TableView::ScrollPosition::bottom, true);
}

void scrollOneRowDown(TableView &tableView)
{
    const QList<IndexPath> visible = tableView.indexPathsForVisibleRows();
    if (visible.isEmpty())
        return;
    const IndexPath last = visible.last();
    // In a section of 5 rows with row 4 last in sight, 4 + 1 >= 5 ends it here.
    if (last.row + 1 >= tableView.numberOfRows(last.section))
        return;
    tableView.scrollToRow({last.section, last.row + 1}, TableView::ScrollPosition::top, true);
}

void scrollToTop(TableView &tableView)
{
    if (tableView.numberOfSections() < 1 || tableView.numberOfRows(0) < 1)
        return;
    tableView.scrollToRow({0, 0}, TableView::ScrollPosition::top, true);
}

void scrollToBottom(TableView &tableView)
{
    const int section = tableView.numberOfSections() - 1;
    if (section < 0)
        return;
    const int row = tableView.numberOfRows(section) - 1;
    if (row < 0)
        return;
    tableView.scrollToRow({section, row}, TableView::ScrollPosition::top, true);
}

} // namespace TableViewScrolling
