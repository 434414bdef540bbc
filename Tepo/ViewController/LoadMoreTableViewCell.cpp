/*
 * Builds a table row holding one centred button and passes its clicks to a callback that the owner
 * installs. The static factory creates the row, its layout and its button, then paints the
 * background. Reuse paints the background again but leaves the callback as it was, so whoever
 * refills the row has to set it anew.
 */
#include "Tepo/ViewController/LoadMoreTableViewCell.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/Accessibility.h"
#include "TepoKit/Model/Color.h"

#include <QHBoxLayout>
#include <QPushButton>

LoadMoreTableViewCell::LoadMoreTableViewCell(QWidget *parent) : TableViewCell(parent) {}

LoadMoreTableViewCell *LoadMoreTableViewCell::fromNib()
{
    auto *cell = new LoadMoreTableViewCell;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(12, 8, 12, 8);
    const QString title = StringTable::mainTable().text(QStringLiteral("LOADMORETABLEVIEWCELL_BUTTON_TITLE"));
    cell->m_button = new QPushButton(title);
    // The row reads as its button: a screen reader moving through the
    // list would otherwise meet a row without a name.
    Accessibility::setLabel(cell, title);
    cell->m_button->setObjectName(QStringLiteral("loadMoreButton"));
    cell->m_button->setFlat(true);
    cell->m_button->setCursor(Qt::PointingHandCursor);
    layout->addWidget(cell->m_button, 0, Qt::AlignCenter);
    connect(cell->m_button, &QPushButton::clicked, cell, &LoadMoreTableViewCell::loadMorePressed);
    cell->awakeFromNib();
    return cell;
}

void LoadMoreTableViewCell::awakeFromNib()
{
    setAutoFillBackground(true);
    applyBackground();
}

void LoadMoreTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    applyBackground();
}

void LoadMoreTableViewCell::applyBackground()
{
    // Starts from a copy of the current palette so that only the Window role changes. The colour
    // shows because awakeFromNib() turned on autoFillBackground.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color::backgroundColor());
    setPalette(palette);
}

void LoadMoreTableViewCell::setSelected(bool, bool) {}
void LoadMoreTableViewCell::setHighlighted(bool, bool) {}

void LoadMoreTableViewCell::loadMorePressed()
{
    // Calling an empty std::function throws std::bad_function_call, so a row with no callback
    // ignores the click.
    if (didPressLoadMore)
        didPressLoadMore();
}
