#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TableViewCell.h"
#include "TepoKit/Model/Media.h"
#include "TepoUIKit/View/LinkLabel.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <functional>

// The row of one post: avatar, name, "@" user name, relative time, the
// display text with tappable links, and a strip of the post's images and
// video stills. It knows nothing of navigation: taps come out as callbacks,
// which ItemCellConfigurator sets each time it fills the row.
class ItemTableViewCell : public TableViewCell, public CollectionViewDataSource, public CollectionViewDelegate {
    Q_OBJECT
public:
    // Builds the row with its views, as its interface file describes it.
    static ItemTableViewCell *fromNib();

    static constexpr int avatarSize = 40;
    static constexpr int avatarCornerRadius = 20;
    static constexpr int singleMediumHeight = 240;
    static constexpr int severalMediaHeight = 140;
    static constexpr int tileSize = 140;

    ImageView *avatarImageView() const { return m_avatarImageView; }
    LinkLabel *attributedLabel() const { return m_attributedLabel; }
    QLabel *usernameLabel() const { return m_usernameLabel; }
    QLabel *atUsernameLabel() const { return m_atUsernameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QWidget *faveView() const { return m_faveView; }
    CollectionView *imageCollectionView() const { return m_imageCollectionView; }

    // The strip's height: 240 for one medium, 140 for more, 0 for none.
    class HeightConstraint {
    public:
        int constant() const { return m_view ? m_view->maximumHeight() : 0; }
        void setConstant(int height);

    private:
        friend class ItemTableViewCell;
        QPointer<QWidget> m_view;
    };
    HeightConstraint &collectionViewHeightConstraint() { return m_collectionViewHeightConstraint; }

    const QList<Media> &media() const { return m_media; }
    // Sets the strip's height for the count and reloads it.
    void setMedia(QList<Media> media);

    std::function<void()> didTapAvatar;
    std::function<void()> didSelectAccessibilityLink;
    std::function<void(const QList<Media> &media, int index)> didTapMedia;

    void paletteDidChange() override { applyStyling(); }
    // Below the name line, at the text's left edge: a menu opened from the
    // keyboard leaves the avatar and the author's name in sight.
    QPoint keyboardMenuAnchor() const override;

    // The row never looks selected or highlighted.
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    // No media (the strip collapses), the styling again, no avatar image.
    void prepareForReuse() override;

    // Targets of the spoken actions; each does nothing without its callback.
    void accessibilityDidTapAvatar();
    void accessibilityDidTapImages();
    void accessibilitySelectLink();

public Q_SLOTS:
    // The avatar's tap recognizer: calls didTapAvatar.
    void didTapAvatarGestureRecognizer();

public:
    // The strip's data source and layout.
    int numberOfItems(CollectionView &collectionView, int section) const override;
    CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) override;
    QSizeF sizeForItem(CollectionView &collectionView, const CollectionViewFlowLayout &layout,
                       const IndexPath &indexPath) override;
    void didSelectItem(CollectionView &collectionView, const IndexPath &indexPath) override;

protected:
    explicit ItemTableViewCell(QWidget *parent = nullptr);
    void awakeFromNib();

private:
    // Outlets: each styled as it is connected.
    void setAvatarImageView(ImageView *view);
    void setAttributedLabel(LinkLabel *label);
    void setUsernameLabel(QLabel *label);
    void setAtUsernameLabel(QLabel *label);
    void setTimeLabel(QLabel *label);
    void setImageCollectionView(CollectionView *view);
    void applyStyling();
    void applyFonts();
    // What a screen reader calls the tile at `index`: its alt text, or its
    // kind and place ("Image 2 of 3").
    QString tileName(int index) const;

    QPointer<ImageView> m_avatarImageView;
    QPointer<LinkLabel> m_attributedLabel;
    QPointer<QLabel> m_usernameLabel;
    QPointer<QLabel> m_atUsernameLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QWidget> m_faveView;
    HeightConstraint m_collectionViewHeightConstraint;
    QList<Media> m_media;
    QPointer<CollectionView> m_imageCollectionView;
    NotificationCenter::ObserverToken m_textSizeObserver;
};
