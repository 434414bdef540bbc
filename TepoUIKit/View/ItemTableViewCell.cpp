/*
 * Builds and runs one timeline row: avatar, name line, linked text and a horizontal strip of media
 * tiles. fromNib() creates the views, hands them to the setters and then calls awakeFromNib(),
 * which needs all of them in place. Afterwards setMedia() stores the media that the strip reads
 * back through the data source and delegate methods, and taps leave through the callbacks set from
 * outside. NameLine lays out its own four parts, because its shrinking order and its wrap to a
 * second line depend on the width.
 */
#include "TepoUIKit/View/ItemTableViewCell.h"

#include "External/Dequeueable/CollectionViewDequeueable.h"
#include "Platform/Core/ImageDataProvider.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TapGestureRecognizer.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"
#include "TepoUIKit/View/LinkLabel.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

// Changes only the given roles of a copy of the widget's palette; without a text colour the
// present one stays. The background shows only on a widget that fills it, hence the
// setAutoFillBackground() calls elsewhere.
void setColors(QWidget *widget, const QColor &background, std::optional<QColor> text = std::nullopt)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    if (text)
        palette.setColor(QPalette::WindowText, *text);
    widget->setPalette(palette);
}

// Returned without a parent; setParts() then makes the name line its owner.
QLabel *plainLabel(const QString &name)
{
    auto *label = new Label;
    label->setObjectName(name);
    label->setNumberOfLines(1);
    return label;
}

// The name line: the display name, "@" user name, favourite marker and
// time. Short of room the display name gives way first (cut with an
// ellipsis), down to its first few characters, then the user name; the time
// stays whole, on a line of its own below when the names and it do not fit
// on one (at large text sizes).
class NameLine : public QWidget {
public:
    static constexpr int spacing = 6;

    // Must be called before the line is measured or shown, since the size methods use the four
    // pointers without checking them. Reparenting also makes this widget the owner of the parts.
    void setParts(QLabel *name, QLabel *user, QWidget *fave, QLabel *time)
    {
        m_name = name;
        m_user = user;
        m_fave = fave;
        m_time = time;
        for (QWidget *part :
             {static_cast<QWidget *>(name), static_cast<QWidget *>(user), fave, static_cast<QWidget *>(time)})
            part->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // Tells the enclosing layout to ask heightForWidth(), without which the row would get no
        // room for the second line.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return QSize(namesWidth() + spacing + trailingWidth(), lineHeight()); }
    // The user name is left out because it may shrink to nothing; only the shortened display name
    // and the time with its marker set the limit.
    QSize minimumSizeHint() const override { return QSize(std::max(nameLeast(), trailingWidth()), lineHeight()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // With a line height of 20 and a time 16 high, one line takes 20 and two take 20 + 3 + 16
        // = 39.
        return oneLine(width) ? lineHeight() : lineHeight() + spacing / 2 + m_time->sizeHint().height();
    }

protected:
    bool event(QEvent *event) override
    {
        // A part's text or font changed.
        if (event->type() == QEvent::LayoutRequest) {
            // The parts are placed here as well, because new text may leave the line at its old
            // size and then no resize event follows.
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    // A table fills a reused row while the row is hidden, when the parts'
    // changes reach no one: a row shown again at its old size places the
    // new texts here.
    void showEvent(QShowEvent *) override
    {
        updateGeometry();
        place();
    }

private:
    int lineHeight() const
    {
        return std::max({m_name->sizeHint().height(), m_user->sizeHint().height(), timeHeight()});
    }
    int timeHeight() const { return m_time->sizeHint().height(); }
    int namesWidth() const { return m_name->sizeHint().width() + spacing + m_user->sizeHint().width(); }
    // isVisibleTo() tells whether the marker would show if the line did, so the measure is also
    // right while the row is hidden. A marker 12 wide takes 18 with its spacing, a hidden one 0.
    int faveWidth() const { return m_fave->isVisibleTo(this) ? m_fave->width() + spacing : 0; }
    int trailingWidth() const { return faveWidth() + m_time->sizeHint().width(); }
    // The least of the display name shown before the user name is cut: its
    // first characters and an ellipsis, or the whole name when it is short.
    static constexpr int nameLeastCharacters = 8;
    int nameLeast() const
    {
        const QString name = m_name->text();
        // Measured again only when the text or font differs from last time, since each layout pass
        // asks for this value several times.
        if (m_leastFor != name || m_leastFont != m_name->font()) {
            m_leastFor = name;
            m_leastFont = m_name->font();
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
            qsizetype end = 0;
            // Steps by grapheme, so a joined emoji or an accented letter is never cut in half.
            // "Alexandra" stops after eight, giving "Alexandr…", while "Ann" reaches its end after
            // three and counts as whole.
            for (int count = 0; count < nameLeastCharacters && end >= 0 && end < name.size(); ++count)
                end = graphemes.toNextBoundary();
            const int whole = m_name->sizeHint().width();
            if (end < 0 || end >= name.size()) {
                m_least = whole;
            } else {
                const QMargins margins = m_name->contentsMargins();
                // Adds the label's own margins, which its size hint includes too, and one spare
                // pixel.
                const int cut = QFontMetrics(m_leastFont).horizontalAdvance(name.left(end) + QStringLiteral("…")) +
                                margins.left() + margins.right() + 2 * m_name->margin() + 1;
                // Eight characters with an ellipsis can be wider than a name of nine, so the whole
                // width is the upper limit.
                m_least = std::min(whole, cut);
            }
        }
        return m_least;
    }
    // One line holds the time and the whole user name beside a cut name.
    bool oneLine(int width) const
    {
        // With a least name of 70, a user name of 90 and a time of 30, the sum is 70 + 6 + 90 + 6
        // + 30 = 202, so a width of 202 gives one line and 201 gives two.
        return nameLeast() + spacing + m_user->sizeHint().width() + spacing + trailingWidth() <= width;
    }

    // Uses the same oneLine() test as heightForWidth(), so the height asked for and the placing
    // agree.
    void place()
    {
        const bool single = oneLine(width());
        const int namesHeight = single ? height() : lineHeight();
        const int room = std::max(0, single ? width() - spacing - trailingWidth() : width());
        // The display name's least width is set aside first, the user name takes what it needs of
        // the rest, and the display name then grows into what is left. With a room of 214, a least
        // of 70, a user name of 90 and a full name of 180, the user name gets 90 and the name 214
        // - 90 - 6 = 118.
        const int nameLeast = std::min(this->nameLeast(), room);
        const int userWidth = std::min(m_user->sizeHint().width(), std::max(0, room - nameLeast - spacing));
        const int nameWidth = std::min(m_name->sizeHint().width(), std::max(0, room - userWidth - spacing));
        m_name->setGeometry(0, 0, nameWidth, namesHeight);
        m_user->setGeometry(nameWidth + spacing, 0, userWidth, namesHeight);
        const int timeWidth = std::min(m_time->sizeHint().width(), width());
        if (single) {
            // The time is held to the right edge with the marker just left of it, so any slack
            // falls between the names and them.
            m_time->setGeometry(width() - timeWidth, 0, timeWidth, height());
            m_fave->move(width() - timeWidth - spacing - m_fave->width(), (height() - m_fave->height()) / 2);
        } else {
            const int top = lineHeight() + spacing / 2;
            m_fave->move(0, top + (timeHeight() - m_fave->height()) / 2);
            // faveWidth() is 0 for a hidden marker, so the time then starts at the left edge.
            m_time->setGeometry(faveWidth(), top, std::min(timeWidth, width() - faveWidth()), timeHeight());
        }
    }

    mutable QString m_leastFor;
    mutable QFont m_leastFont;
    mutable int m_least = 0;
    QLabel *m_name = nullptr;
    QLabel *m_user = nullptr;
    QWidget *m_fave = nullptr;
    QLabel *m_time = nullptr;
};

} // namespace

// Does nothing until a view is set, and treats a negative height as 0.
void ItemTableViewCell::HeightConstraint::setConstant(int height)
{
    if (m_view)
        m_view->setFixedHeight(std::max(0, height));
}

ItemTableViewCell::ItemTableViewCell(QWidget *parent) : TableViewCell(parent) {}

// The cell is returned without a parent, so the caller must give it an owner. The views inside
// belong to the cell through its layouts.
ItemTableViewCell *ItemTableViewCell::fromNib()
{
    auto *cell = new ItemTableViewCell;
    auto *outer = new QHBoxLayout(cell);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(10);

    auto *avatar = new ImageView;
    avatar->setObjectName(QStringLiteral("avatarImageView"));
    avatar->setFixedSize(avatarSize, avatarSize);
    outer->addWidget(avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    outer->addLayout(column, 1);

    auto *header = new NameLine;
    auto *username = plainLabel(QStringLiteral("usernameLabel"));
    auto *atUsername = plainLabel(QStringLiteral("atUsernameLabel"));
    auto *fave = new QWidget;
    fave->setObjectName(QStringLiteral("faveView"));
    fave->setFixedSize(12, 12);
    auto *time = plainLabel(QStringLiteral("timeLabel"));
    header->setParts(username, atUsername, fave, time);
    column->addWidget(header);

    auto *text = new LinkLabel;
    text->setObjectName(QStringLiteral("attributedLabel"));
    column->addWidget(text);

    auto *strip = new CollectionView;
    strip->setObjectName(QStringLiteral("imageCollectionView"));
    CollectionViewFlowLayout layout;
    layout.scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    layout.itemSize = QSizeF(tileSize, tileSize);
    layout.minimumLineSpacing = 4;
    layout.minimumInteritemSpacing = 4;
    strip->setLayout(layout);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setAccessibleName(QStringLiteral("Media"));
    column->addWidget(strip);

    // Connecting the outlets styles each one.
    cell->setAvatarImageView(avatar);
    cell->setAttributedLabel(text);
    cell->setUsernameLabel(username);
    cell->setAtUsernameLabel(atUsername);
    cell->setTimeLabel(time);
    cell->m_faveView = fave;
    // Both this view and the marker must be set before awakeFromNib(), which collapses the strip
    // and hides the marker.
    cell->m_collectionViewHeightConstraint.m_view = strip;
    cell->setImageCollectionView(strip);
    cell->awakeFromNib();
    return cell;
}

void ItemTableViewCell::setAvatarImageView(ImageView *view)
{
    m_avatarImageView = view;
    view->setCornerRadius(avatarCornerRadius);
    view->setClipsToBounds(true);
}

void ItemTableViewCell::setAttributedLabel(LinkLabel *label)
{
    m_attributedLabel = label;
    label->setAutoFillBackground(true);
}

void ItemTableViewCell::setUsernameLabel(QLabel *label)
{
    m_usernameLabel = label;
    label->setAutoFillBackground(true);
    label->setFont(Font().name());
}

void ItemTableViewCell::setAtUsernameLabel(QLabel *label)
{
    m_atUsernameLabel = label;
    setColors(label, label->palette().color(QPalette::Window), Color::secondaryTextColor());
    label->setAutoFillBackground(true);
    label->setFont(Font().username());
}

void ItemTableViewCell::setTimeLabel(QLabel *label)
{
    m_timeLabel = label;
    setColors(label, label->palette().color(QPalette::Window), Color::secondaryTextColor());
    label->setAutoFillBackground(true);
    label->setFont(Font().username());
}

void ItemTableViewCell::setImageCollectionView(CollectionView *view)
{
    m_imageCollectionView = view;
    // Registered before the data source is set, because cellForItem() dequeues tiles of this type.
    registerCellType<SingleImageCollectionViewCell>(*view);
    view->setDelegate(this);
    view->setDataSource(this);
    view->setAllowsSelection(true);
}

// Each Font() is made afresh, so this picks up the size in force now. The text label is not among
// them.
void ItemTableViewCell::applyFonts()
{
    m_usernameLabel->setFont(Font().name());
    m_atUsernameLabel->setFont(Font().username());
    m_timeLabel->setFont(Font().username());
}

// Also called on reuse, so a recycled row takes up the present colours. All outlets must be
// connected first.
void ItemTableViewCell::applyStyling()
{
    setColors(m_atUsernameLabel, Color::backgroundColor(), Color::secondaryTextColor());
    setColors(m_usernameLabel, Color::backgroundColor(), Color::textColor());
    setColors(m_timeLabel, Color::backgroundColor(), Color::secondaryTextColor());
    // A scroll area paints its content on the viewport, so the strip's colour goes there and not
    // on the view itself.
    setColors(m_imageCollectionView->viewport(), Color::accentSuperLight());
    m_imageCollectionView->viewport()->setAutoFillBackground(true);
    setColors(m_attributedLabel, Color::backgroundColor());
    setColors(this, Color::backgroundColor());
    setAutoFillBackground(true);
}

void ItemTableViewCell::awakeFromNib()
{
    applyStyling();
    auto *tap = new TapGestureRecognizer(m_avatarImageView);
    connect(tap, &TapGestureRecognizer::recognized, this, &ItemTableViewCell::didTapAvatarGestureRecognizer);
    setColors(this, Color::backgroundColor());
    m_faveView->hide();
    m_collectionViewHeightConstraint.setConstant(0);
    m_imageCollectionView->hide();
    // The name fonts follow the preferred text size.
    QPointer<ItemTableViewCell> self(this);
    // The weak pointer keeps a notification from reaching a deleted cell; the token is kept as a
    // member so the observation lasts beyond this call.
    m_textSizeObserver = NotificationCenter::defaultCenter().addObserver(PreferredTextSize::notificationName, {},
                                                                         [self](const Notification &) {
                                                                             if (self)
                                                                                 self->applyFonts();
                                                                         });
}

// The order matters: the list is stored first because the reload reads it, and the height is set
// before the reload because a single tile takes its size from the strip.
void ItemTableViewCell::setMedia(QList<Media> media)
{
    m_media = std::move(media);
    const int count = int(m_media.size());
    m_collectionViewHeightConstraint.setConstant(count == 0 ? 0 : count == 1 ? singleMediumHeight : severalMediaHeight);
    // A post without media has no strip to Tab to or to hear of.
    m_imageCollectionView->setVisible(count > 0);
    m_imageCollectionView->reloadData();
}

QPoint ItemTableViewCell::keyboardMenuAnchor() const
{
    // The label's parent is the name line, as setParts() arranged, so a menu opened by keyboard
    // appears at that line's lower left corner.
    const QWidget *nameLine = m_usernameLabel ? m_usernameLabel->parentWidget() : nullptr;
    if (!nameLine)
        return TableViewCell::keyboardMenuAnchor();
    return nameLine->mapTo(this, QPoint(0, nameLine->height()));
}

// Left empty, and without a call to the base class, so selecting or highlighting a row does not
// change its look here.
void ItemTableViewCell::setSelected(bool, bool) {}

void ItemTableViewCell::setHighlighted(bool, bool) {}

void ItemTableViewCell::prepareForReuse()
{
    // Empties, collapses and hides the strip, so no tile of the former post remains.
    setMedia({});
    applyStyling();
    // Clears the old avatar, which could otherwise be seen beside the next author's name until the
    // new picture arrives.
    m_avatarImageView->setImage(QImage());
    TableViewCell::prepareForReuse();
}

void ItemTableViewCell::didTapAvatarGestureRecognizer()
{
    // The callback is copied before it runs, so it may replace didTapAvatar, for instance by
    // configuring the row again, without destroying the closure being executed. The other
    // callbacks are called the same way.
    if (auto callback = didTapAvatar)
        callback();
}

void ItemTableViewCell::accessibilityDidTapAvatar()
{
    if (auto callback = didTapAvatar)
        callback();
}

void ItemTableViewCell::accessibilityDidTapImages()
{
    // The spoken action names no particular picture, so the viewer starts at the first one.
    if (auto callback = didTapMedia)
        callback(m_media, 0);
}

void ItemTableViewCell::accessibilitySelectLink()
{
    if (auto callback = didSelectAccessibilityLink)
        callback();
}

int ItemTableViewCell::numberOfItems(CollectionView &, int) const
{
    return int(m_media.size());
}

CollectionViewCell *ItemTableViewCell::cellForItem(CollectionView &collectionView, const IndexPath &indexPath)
{
    auto *tile = dequeueCell<SingleImageCollectionViewCell>(collectionView, indexPath);
    const Media &medium = m_media.at(indexPath.item());
    // The tile is placed after this returns: the picture is asked for at the
    // size the strip gives it (the strip's width by 240 for one medium).
    const QSize drawn = sizeForItem(collectionView, collectionView.layout(), indexPath).toSize();
    // Both branches set the play mark, since a reused tile may still carry the state of its
    // previous medium.
    if (medium.isVideo) {
        tile->imageView()->loadImage(ImageDataProvider::from(VideoThumbnailImageProvider(medium.url)), drawn);
        tile->videoPlayImage()->show();
    } else {
        tile->imageView()->loadImage(medium.url, drawn);
        tile->videoPlayImage()->hide();
    }
    tile->setAccessibleName(tileName(indexPath.item()));
    return tile;
}

QSizeF ItemTableViewCell::sizeForItem(CollectionView &collectionView, const CollectionViewFlowLayout &,
                                      const IndexPath &)
{
    if (m_media.isEmpty())
        return QSizeF(0, 0);
    // A single medium fills the visible strip; several become square tiles that scroll sideways.
    if (m_media.size() == 1)
        return QSizeF(collectionView.viewport()->size());
    return QSizeF(tileSize, tileSize);
}

QString ItemTableViewCell::tileName(int index) const
{
    const Media &medium = m_media.at(index);
    // Alternative text made only of spaces counts as missing; otherwise it is returned untrimmed.
    // Without it the second of three pictures, index 1, is called "Image 2 of 3".
    if (!medium.altText.trimmed().isEmpty())
        return medium.altText;
    const QString kind = medium.isVideo ? QStringLiteral("Video %1 of %2") : QStringLiteral("Image %1 of %2");
    return kind.arg(index + 1).arg(m_media.size());
}

void ItemTableViewCell::didSelectItem(CollectionView &, const IndexPath &indexPath)
{
    // Passes the whole list with the tapped position, so the viewer can move on to the post's
    // other media.
    if (auto callback = didTapMedia)
        callback(m_media, indexPath.item());
}
