/*
 * Shows the gallery's items as a grid of thumbnails, three to a row, and reports the one picked.
 * loadView() builds the root view and hands it a layout callback, which runs on every resize and
 * again after a rotation; viewDidLoad() then connects the grid to this object as data source and
 * delegate. Each cell starts its own picture load, and the answer returns through the main queue,
 * where a token decides whether the cell still wants it. Both picking an item and the close button
 * dismiss the grid.
 */
#include "External/MediaGallery/ThumbnailsViewController.h"

#include "External/MediaGallery/GalleryEnvironment.h"
#include "External/MediaGallery/GalleryItemsDataSource.h"
#include "External/MediaGallery/ThumbnailCell.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/UI/ViewState.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Lays the grid out once the root view has its width, and keeps the close
// button and the collection view in place as it resizes.
class ThumbnailsRootView : public QWidget {
public:
    std::function<void()> layout;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (layout)
            layout();
    }
};

} // namespace

ThumbnailsViewController::ThumbnailsViewController(std::weak_ptr<GalleryItemsDataSource> itemsDataSource,
                                                   QObject *parent)
    : ViewController(parent), m_itemsDataSource(std::move(itemsDataSource))
{
    connect(&GalleryEnvironment::shared(), &GalleryEnvironment::orientationDidChange, this,
            &ThumbnailsViewController::rotate);
}

ThumbnailsViewController::~ThumbnailsViewController() = default;

void ThumbnailsViewController::loadView()
{
    auto *root = new ThumbnailsRootView;
    root->setAccessibleName(QStringLiteral("All items"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::black);
    root->setPalette(palette);
    m_collectionView = new CollectionView(root);
    m_collectionView->setAccessibleName(QStringLiteral("Thumbnails"));
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->viewport()->setAutoFillBackground(false);
    m_collectionView->setAutoFillBackground(false);
    // Asks for viewIfLoaded(), so a resize that comes before setView() below lays nothing out. The
    // collection view and the close button follow every call, while the cell sizes are set once,
    // guarded by m_layoutDone.
    root->layout = [this] {
        QWidget *root = viewIfLoaded();
        if (!root)
            return;
        m_collectionView->setGeometry(root->rect());
        // The sizes are fixed from the first width the grid gets.
        if (!m_layoutDone && root->width() > 0 && root->parentWidget()) {
            m_layoutDone = true;
            const qreal W = root->width();
            m_layout.sectionInset = QMarginsF(8, 50, 8, 8);
            // Three cells fill the row exactly: at a width of 300 each is 92, and 3 x 92 plus two
            // gaps of 4 is 284, which is 300 less the side insets of 8.
            m_layout.itemSize = QSizeF(W / 3 - 8, W / 3 - 8);
            m_layout.minimumInteritemSpacing = 4;
            m_layout.minimumLineSpacing = 4;
            m_collectionView->setLayout(m_layout);
        }
        if (closeButton && closeLayout) {
            const int x = closeLayout->kind == ButtonLayout::Kind::pinRight
                              ? root->width() - int(closeLayout->side) - closeButton->width()
                              : int(closeLayout->side);
            closeButton->move(x, int(closeLayout->top));
        }
    };
    setView(root);
}

void ThumbnailsViewController::viewDidLoad()
{
    // Registered before the data source is set, since cellForItem() dequeues by this identifier
    // and casts the result to ThumbnailCell without a check.
    m_collectionView->registerCell(reuseIdentifier, [] { return new ThumbnailCell; });
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    if (closeButton && closeLayout) {
        // setParent() hides a widget, hence the show() below; raise() keeps the button above the
        // collection view that fills the root.
        closeButton->setParent(view());
        ViewState::setAlpha(closeButton, 1);
        connect(closeButton, &QAbstractButton::clicked, this, &ThumbnailsViewController::close);
        closeButton->show();
        closeButton->raise();
    }
}

int ThumbnailsViewController::numberOfItems(CollectionView &, int) const
{
    // The source is held weakly; once it is gone the grid counts as empty.
    const auto source = m_itemsDataSource.lock();
    return source ? source->itemCount() : 0;
}

CollectionViewCell *ThumbnailsViewController::cellForItem(CollectionView &collectionView, const IndexPath &indexPath)
{
    auto *cell = static_cast<ThumbnailCell *>(collectionView.dequeueReusableCell(reuseIdentifier, indexPath));
    const auto source = m_itemsDataSource.lock();
    if (!source || indexPath.row < 0 || indexPath.row >= source->itemCount())
        return cell;
    const GalleryItem item = source->provideGalleryItem(indexPath.row);
    // Taken before the fetch starts, so the completion carries this load's number. If the cell is
    // reused for another row, its token moves on, say from 1 to 2, and the late answer for 1 is
    // dropped.
    const quint64 token = cell->nextLoad();
    cell->setImage(QImage());
    cell->setAccessibleName(QStringLiteral("Item %1").arg(indexPath.row + 1));
    // A tile keeps its picture at the pixels it is drawn at, never the page's.
    const QSizeF points = m_layout.itemSize;
    // A 92 point cell at ratio 2 asks for 184 pixels. Fractions round up, and the floor of 1 keeps
    // the size valid when a root narrower than 24 makes the item size negative.
    const qreal ratio = collectionView.devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::ceil(points.width() * ratio))),
                       std::max(1, int(std::ceil(points.height() * ratio))));
    QPointer<ThumbnailCell> target = cell;
    // A failed or null picture leaves the cell empty. Larger ones are only ever shrunk, keeping
    // their shape: 1600 x 1200 into 184 x 184 becomes 184 x 138. The cell itself is not touched
    // here, only inside the main queue block, as it may be deleted before the answer comes.
    GalleryItem::FetchImageCompletion completion = [target, token, pixels](std::optional<QImage> image) {
        if (!image || image->isNull())
            return;
        QImage fitted = *image;
        if (fitted.width() > pixels.width() || fitted.height() > pixels.height())
            fitted = fitted.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Widgets change on the main thread only, and only for the item
        // the cell still shows.
        DispatchQueue::main().async([target, token, fitted] {
            if (target && target->loadToken() == token)
                target->setImage(fitted);
        });
    };
    // The thumbnail loader is preferred because it is told the pixel size; the full picture is the
    // fallback, and with neither the cell stays blank.
    if (item.fetchThumbnailBlock())
        item.fetchThumbnailBlock()(pixels, std::move(completion));
    else if (item.fetchImageBlock())
        item.fetchImageBlock()(std::move(completion));
    return cell;
}

void ThumbnailsViewController::didSelectItem(CollectionView &, const IndexPath &indexPath)
{
    if (onItemSelected)
        onItemSelected(indexPath.row);
    dismiss(true);
}

void ThumbnailsViewController::close()
{
    dismiss(true);
}

void ThumbnailsViewController::rotate()
{
    GalleryEnvironment &environment = GalleryEnvironment::shared();
    using Orientation = GalleryEnvironment::DeviceOrientation;
    if (environment.supportsLandscape())
        return;
    const Orientation orientation = environment.deviceOrientation();
    // Lying flat does not change the layout, and a turn reported while the animation runs is
    // dropped, not queued.
    if (orientation == Orientation::faceUp || orientation == Orientation::faceDown || m_isAnimating)
        return;
    m_isAnimating = true;
    // Widgets cannot be turned: the grid lays itself out again at the end.
    QPointer<ThumbnailsViewController> self(this);
    Animation::animate(view(), 200ms, 0ms, AnimationCurve::linear, {}, [self](bool) {
        if (!self)
            return;
        // The cast holds because loadView() installs a ThumbnailsRootView; a subclass that sets
        // another kind of root view would break it.
        static_cast<ThumbnailsRootView *>(self->view())->layout();
        self->m_isAnimating = false;
    });
}
