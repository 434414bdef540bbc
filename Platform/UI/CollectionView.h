#pragma once

#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ReusableView.h"

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointer>
#include <QSizeF>

#include <map>
#include <optional>
#include <vector>

class CollectionView;

// Items flow in lines across the view (vertical scrolling) or in columns
// down it (horizontal scrolling), each line starting at the section inset
// and its items kept apart by the minimum spacing; a section starts a new
// line.
struct CollectionViewFlowLayout {
    enum class ScrollDirection { vertical, horizontal };
    ScrollDirection scrollDirection = ScrollDirection::vertical;
    QSizeF itemSize{50, 50};
    qreal minimumLineSpacing = 10;
    qreal minimumInteritemSpacing = 10;
    QMarginsF sectionInset;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView &collectionView) const;
    virtual int numberOfItems(CollectionView &collectionView, int section) const = 0;
    virtual CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    // The layout's item size unless overridden.
    virtual QSizeF sizeForItem(CollectionView &collectionView, const CollectionViewFlowLayout &layout,
                               const IndexPath &indexPath);
    virtual void willDisplay(CollectionView &collectionView, CollectionViewCell *cell, const IndexPath &indexPath);
    virtual void didSelectItem(CollectionView &collectionView, const IndexPath &indexPath);
};

// A scrolling grid or strip of items that, like TableView, builds widgets
// only for the items in sight and reuses them by identifier.
class CollectionView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CollectionView(QWidget *parent = nullptr);

    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(CollectionViewDelegate *delegate);
    CollectionViewDelegate *delegate() const { return m_delegate; }

    const CollectionViewFlowLayout &layout() const { return m_layout; }
    void setLayout(const CollectionViewFlowLayout &layout);

    // On by default; when off, taps on items do nothing.
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    using CellFactory = std::function<CollectionViewCell *()>;
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    CollectionViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);

    void reloadData();
    int numberOfSections() const { return int(m_counts.size()); }
    int numberOfItems(int section) const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    CollectionViewCell *cellForItem(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForItem(const QPoint &viewportPoint) const;
    // The item's frame in content coordinates.
    QRectF frameForItem(const IndexPath &indexPath) const;
    QSizeF contentSize() const { return m_contentSize; }
    void scrollToItem(const IndexPath &indexPath);
    // The item the keyboard acts on: the arrows, Home and End move it (and
    // scroll it into view), Return or Space selects it as a tap would.
    std::optional<IndexPath> currentItem() const;
    void setCurrentItem(const IndexPath &indexPath);
    void layoutIfNeeded();
    int createdCellCount() const { return m_pool.createdCount(); }

Q_SIGNALS:
    void itemSelected(const IndexPath &indexPath);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Item {
        IndexPath indexPath;
        QRectF frame;
        // How far along the scroll direction this item or any before it
        // reaches: items lie in order along it, so the ones in sight are
        // found by halving, not by looking at every item.
        qreal reach = 0;
    };
    void computeFrames();
    void layoutItems();
    void scheduleLayout();
    int itemIndex(const IndexPath &indexPath) const;
    QPoint origin() const;
    void moveCurrentItem(int index);
    void selectItem(int index);
    void placeFocusFrame();

    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_delegate = nullptr;
    CollectionViewFlowLayout m_layout;
    ReusePool m_pool;
    std::vector<int> m_counts;
    std::vector<Item> m_items;
    QSizeF m_contentSize;
    QSize m_framesFor;
    std::map<int, QPointer<CollectionViewCell>> m_visible;
    std::optional<int> m_pressed;
    int m_current = -1; // index into m_items
    QWidget *m_focusFrame = nullptr;
    bool m_allowsSelection = true;
    bool m_dataLoaded = false;
    bool m_framesValid = false;
    bool m_layoutScheduled = false;
    bool m_inLayout = false;
};
