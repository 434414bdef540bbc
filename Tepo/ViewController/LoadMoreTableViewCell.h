#pragma once

#include "Platform/UI/TableViewCell.h"

#include <functional>

class QPushButton;

// The row with a "Load more" button: at the end of a list that pages back,
// and at a gap between newly loaded and older posts. What the button does
// is set by whoever fills the row.
class LoadMoreTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    // Builds the row with its button, as its interface file describes it.
    static LoadMoreTableViewCell *fromNib();

    std::function<void()> didPressLoadMore;

    QPushButton *loadMoreButton() const { return m_button; }

    // The row never looks selected or highlighted: only its button acts.
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void prepareForReuse() override;

public Q_SLOTS:
    void loadMorePressed();

protected:
    explicit LoadMoreTableViewCell(QWidget *parent = nullptr);
    void awakeFromNib();

private:
    void applyBackground();

    QPushButton *m_button = nullptr;
};
