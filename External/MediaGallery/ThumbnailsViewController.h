#pragma once

#include "External/MediaGallery/GalleryConfigurationItem.h"

#include "Platform/UI/CollectionView.h"
#include "Platform/UI/ViewController.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class GalleryItemsDataSource;

// Every item of the gallery as a thumbnail, three to a row; choosing one
// closes the grid and tells the gallery which. Each cell is filled through
// the item's own fetch block.
class ThumbnailsViewController : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit ThumbnailsViewController(std::weak_ptr<GalleryItemsDataSource> itemsDataSource, QObject *parent = nullptr);
    ~ThumbnailsViewController() override;

    static inline const QString reuseIdentifier = QStringLiteral("ThumbnailCell");

    std::function<void(int)> onItemSelected;
    // Set before the grid shows; it takes the button.
    QPointer<QAbstractButton> closeButton;
    std::optional<ButtonLayout> closeLayout;

    CollectionView *collectionView() const { return m_collectionView; }
    const CollectionViewFlowLayout &layout() const { return m_layout; }
    bool isAnimating() const { return m_isAnimating; }

    void close();
    void rotate();

    int numberOfItems(CollectionView &collectionView, int section) const override;
    CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) override;
    void didSelectItem(CollectionView &collectionView, const IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::weak_ptr<GalleryItemsDataSource> m_itemsDataSource;
    CollectionViewFlowLayout m_layout;
    CollectionView *m_collectionView = nullptr;
    bool m_isAnimating = false;
    bool m_layoutDone = false;
};
