#pragma once

#include "Platform/UI/ReusableView.h"

#include <QColor>

// One row of a TableView. Lay the row's widgets out in the cell itself; for
// rows of automatic height, the cell's heightForWidth() (when its layout
// has one) or else its sizeHint() gives the height, measured once per row.
//
// Selection and highlighting only record the state and repaint with the
// palette's highlight; a row that must never look selected overrides
// setSelected()/setHighlighted() to do nothing.
class TableViewCell : public ReusableView {
    Q_OBJECT
public:
    explicit TableViewCell(QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setSelected(bool selected, bool animated = false);
    virtual void setHighlighted(bool highlighted, bool animated = false);

    void prepareForReuse() override;

    // The line drawn along the cell's bottom edge; the table sets it from
    // its own separator colour. An invalid colour draws none.
    void setSeparatorColor(const QColor &color);

    // The palette changed (a light or dark look): restyle. Idle cells are
    // restyled when they are next prepared for reuse.
    virtual void paletteDidChange() {}

    // Where, in the cell, a context menu opened from the keyboard (the menu
    // key, Shift+F10) shows its top left: the cell's own top left unless the
    // cell has something there the menu must not cover.
    virtual QPoint keyboardMenuAnchor() const { return QPoint(0, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_highlighted = false;
    QColor m_separatorColor;
};

// A section's header or footer view; registered and dequeued like cells.
class TableViewHeaderFooterView : public ReusableView {
    Q_OBJECT
public:
    using ReusableView::ReusableView;
};
