#pragma once

class TableView;

// Keyboard scrolling of a table, each animated and each doing nothing on a
// table without the row it aims at.
namespace TableViewScrolling {

// Back by about a screenful: the row just above the first visible one ends
// at the bottom edge.
void scrollOneRowUp(TableView &tableView);
// On by about a screenful: the row just below the last visible one ends at
// the top edge. Stays within the section of that visible row.
void scrollOneRowDown(TableView &tableView);
// The first row of the first section at the top.
void scrollToTop(TableView &tableView);
// The last row of the last section at the top; nothing when the last
// section is empty.
void scrollToBottom(TableView &tableView);

} // namespace TableViewScrolling
