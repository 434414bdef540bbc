#pragma once

#include "Platform/UI/ReusableView.h"

// One item of a CollectionView. Selection only records the state; a
// subclass shows it as it likes. Overrides of prepareForReuse() call this
// one.
class CollectionViewCell : public ReusableView {
    Q_OBJECT
public:
    using ReusableView::ReusableView;

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    void prepareForReuse() override { setSelected(false); }

private:
    bool m_selected = false;
};
