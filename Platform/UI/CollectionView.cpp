/*
 * Lays out items in flowing lines and keeps cell widgets only for those in sight. Counts from the
 * data source and sizes from the delegate or layout become a flat list of frames in content
 * coordinates, and an item's position in that list is the index that the visible cells, the
 * pressed item and the current item refer to. Changes to data, delegate or layout mark the frames
 * stale and queue one pass; resizing, showing and scrolling run a pass at once. Each pass
 * recomputes stale frames, fetches cells for items that came into sight and returns the others to
 * the reuse pool. Mouse and keyboard input is resolved against the same list and ends in a
 * selection or a new current item.
 */
#include "Platform/UI/CollectionView.h"

#include "Platform/UI/Accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Marks the current item with the palette's highlight; lets every click
// through to the item beneath.
class FocusFrame : public QWidget {
public:
    // Starts hidden; placeFocusFrame() shows it once there is a current cell and the view has the
    // focus.
    explicit FocusFrame(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("currentItemFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // A 2 pixel pen straddles its path, so the rectangle is pulled in by 1 to keep the whole
        // stroke inside the widget: in a 50x50 frame the path runs from 1 to 49 and the stroke
        // covers 0 to 50.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

int CollectionViewDataSource::numberOfSections(CollectionView &) const
{
    return 1;
}

QSizeF CollectionViewDelegate::sizeForItem(CollectionView &, const CollectionViewFlowLayout &layout, const IndexPath &)
{
    return layout.itemSize;
}
void CollectionViewDelegate::willDisplay(CollectionView &, CollectionViewCell *, const IndexPath &) {}
void CollectionViewDelegate::didSelectItem(CollectionView &, const IndexPath &) {}

CollectionView::CollectionView(QWidget *parent) : QAbstractScrollArea(parent), m_pool(viewport())
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    Accessibility::installInterfaces();
    // Must exist before the first layout pass, because placeFocusFrame() uses it without a null
    // check.
    m_focusFrame = new FocusFrame(viewport());
    setLayout(m_layout);
}

// Asks the new source for its counts immediately, while cells are fetched in the queued layout
// pass. The view keeps a bare pointer and never deletes it, so the source has to stay alive while
// it is set.
void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_delegate = delegate;
    // The delegate decides item sizes, so frames computed with the previous one no longer hold.
    // Cells already in sight are kept and get no willDisplay() from the new delegate.
    m_framesValid = false;
    scheduleLayout();
}

void CollectionView::setLayout(const CollectionViewFlowLayout &layout)
{
    m_layout = layout;
    const bool vertical = layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::vertical;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_framesValid = false;
    scheduleLayout();
}

// The wrapper turns an empty factory into a null result instead of a call on an empty
// std::function, which would throw.
void CollectionView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_pool.registerFactory(
        reuseIdentifier, [factory = std::move(factory)]() -> ReusableView * { return factory ? factory() : nullptr; });
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &)
{
    return qobject_cast<CollectionViewCell *>(m_pool.dequeue(reuseIdentifier));
}

// Returns all visible cells to the pool and reads the counts again, so the next pass asks the data
// source for each cell anew. The old item list stays until that pass; frame and index lookups made
// before it still answer for the old data.
void CollectionView::reloadData()
{
    for (auto &[index, cell] : m_visible) {
        if (cell)
            m_pool.enqueue(cell);
    }
    m_visible.clear();
    m_counts.clear();
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    // Negative counts are taken as 0.
    for (int s = 0; s < sections; ++s)
        m_counts.push_back(std::max(0, m_dataSource->numberOfItems(*this, s)));
    m_dataLoaded = true;
    m_framesValid = false;
    scheduleLayout();
}

int CollectionView::numberOfItems(int section) const
{
    return section >= 0 && section < numberOfSections() ? m_counts[section] : 0;
}

// Places items one after another along a line and wraps when the next would not fit. With a width
// of 320, no insets, 50x50 items and spacings of 10, five items end at 290; a sixth would need 290
// + 10 + 50 = 350, so it starts a new line at 0, 60.
void CollectionView::computeFrames()
{
    m_items.clear();
    const bool vertical = m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::vertical;
    const QSizeF area = viewport()->size();
    const QMarginsF inset = m_layout.sectionInset;
    // "Along" runs with the lines (across the view), "down" with scrolling.
    const qreal lineLength =
        vertical ? area.width() - inset.left() - inset.right() : area.height() - inset.top() - inset.bottom();
    qreal down = 0;
    qreal extentAcross = 0;
    qreal reach = 0;
    for (int s = 0; s < numberOfSections(); ++s) {
        down += vertical ? inset.top() : inset.left();
        qreal along = 0;
        qreal lineThickness = 0;
        bool lineHasItems = false;
        for (int i = 0; i < m_counts[s]; ++i) {
            const IndexPath path{s, i};
            QSizeF size = m_delegate ? m_delegate->sizeForItem(*this, m_layout, path) : m_layout.itemSize;
            // Negative sizes become 0, so positions never run backwards because of an item's size.
            size = size.expandedTo(QSizeF(0, 0));
            const qreal length = vertical ? size.width() : size.height();
            const qreal thickness = vertical ? size.height() : size.width();
            // The check for an item already on the line lets one longer than the line stand alone
            // on it instead of leaving an empty line before it. The 0.001 absorbs rounding when
            // sizes add up to exactly the line length.
            if (lineHasItems && along + m_layout.minimumInteritemSpacing + length > lineLength + 0.001) {
                down += lineThickness + m_layout.minimumLineSpacing;
                along = 0;
                lineThickness = 0;
                lineHasItems = false;
            }
            if (lineHasItems)
                along += m_layout.minimumInteritemSpacing;
            const QPointF topLeft = vertical ? QPointF(inset.left() + along, down) : QPointF(down, inset.top() + along);
            // A running maximum, so it never decreases even when a short item follows a tall one;
            // the binary search in layoutItems() depends on that order.
            reach = std::max(reach, down + thickness);
            m_items.push_back({path, QRectF(topLeft, size), reach});
            along += length;
            lineThickness = std::max(lineThickness, thickness);
            extentAcross = std::max(extentAcross, along);
            lineHasItems = true;
        }
        // Closes the section's last line. A section without items still takes up its insets.
        down += lineThickness + (vertical ? inset.bottom() : inset.right());
    }
    m_contentSize = vertical ? QSizeF(area.width(), down) : QSizeF(down, area.height());
    QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const int page = vertical ? area.height() : area.width();
    bar->setPageStep(page);
    bar->setSingleStep(20);
    // Rounded up so that a fractional last pixel can be scrolled to. Content 170 high in a page of
    // 100 gives the range 0 to 70.
    bar->setRange(0, std::max(0, int(std::ceil(down)) - page));
    m_framesFor = viewport()->size();
    m_framesValid = true;
}

QPoint CollectionView::origin() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Merges many changes into one pass on a later turn of the event loop. With this view as the
// context object, Qt drops the queued call if the view is destroyed first.
void CollectionView::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void CollectionView::layoutIfNeeded()
{
    // Cleared before the pass, so that a change made during it can queue another.
    m_layoutScheduled = false;
    layoutItems();
}

// Brings the cells in line with the frames and the scroll position. Data source and delegate
// callbacks run inside it, so a nested call returns at once rather than disturb the map of visible
// cells halfway through.
void CollectionView::layoutItems()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    if (!m_dataLoaded)
        reloadData();
    if (!m_framesValid || m_framesFor != viewport()->size())
        computeFrames();
    // Read after computeFrames(), since a new scroll range can clamp the bar's value.
    const QPoint offset = origin();
    const QRectF visibleRect(offset, viewport()->size());
    std::map<int, QPointer<CollectionViewCell>> shown;
    QList<int> appeared;
    // Only the items from the first whose line reaches into sight to the
    // last that starts before its end can be in sight.
    const bool vertical = m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::vertical;
    const qreal sightStart = vertical ? visibleRect.top() : visibleRect.left();
    const qreal sightEnd = vertical ? visibleRect.bottom() : visibleRect.right();
    const auto first = std::partition_point(m_items.cbegin(), m_items.cend(),
                                            [&](const Item &item) { return item.reach < sightStart; });
    const auto last = std::partition_point(first, m_items.cend(), [&](const Item &item) {
        return (vertical ? item.frame.top() : item.frame.left()) <= sightEnd;
    });
    for (int index = int(first - m_items.cbegin()); index < int(last - m_items.cbegin()); ++index) {
        const Item &item = m_items[index];
        // The search works on whole reaches, so some candidates are not in sight: after a 100 high
        // item, a 20 high one on the same line also has reach 100, yet at offset 50 it is out of
        // view. Empty rectangles never intersect anything, so an item without area counts as
        // visible by its top left corner.
        if (!item.frame.intersects(visibleRect) &&
            !(item.frame.isEmpty() && visibleRect.contains(item.frame.topLeft())))
            continue;
        QPointer<CollectionViewCell> cell;
        const auto found = m_visible.find(index);
        if (found != m_visible.end() && found->second) {
            cell = found->second;
            // Taking reused cells out leaves in the map just those that are no longer needed,
            // which go back to the pool after the loop.
            m_visible.erase(found);
        } else if (m_dataSource) {
            cell = m_dataSource->cellForItem(*this, item.indexPath);
            if (cell) {
                if (cell->parentWidget() != viewport())
                    cell->setParent(viewport());
                appeared.append(index);
            }
        }
        if (cell)
            shown[index] = cell;
    }
    for (auto &[index, cell] : m_visible) {
        if (cell)
            m_pool.enqueue(cell);
    }
    m_visible = std::move(shown);
    for (auto &[index, cell] : m_visible) {
        // Geometry is set before willDisplay(), so the delegate sees the cell at its final place
        // and size. The show() after it is needed because setParent() hides a widget.
        cell->setGeometry(m_items[index].frame.translated(-offset).toRect());
        if (appeared.contains(index) && m_delegate)
            m_delegate->willDisplay(*this, cell, m_items[index].indexPath);
        cell->show();
    }
    placeFocusFrame();
    m_inLayout = false;
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutItems();
}

void CollectionView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    layoutItems();
}

// Cells are moved by giving them new geometry, not by shifting pixels. A scroll caused by the pass
// itself, as when a shrunken range clamps the bar, is queued because layoutItems() would ignore a
// nested call.
void CollectionView::scrollContentsBy(int, int)
{
    if (m_inLayout)
        scheduleLayout();
    else
        layoutItems();
}

int CollectionView::itemIndex(const IndexPath &indexPath) const
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items[i].indexPath == indexPath)
            return i;
    }
    return -1;
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> paths;
    for (const auto &[index, cell] : m_visible) {
        if (cell)
            paths.append(m_items[index].indexPath);
    }
    return paths;
}

CollectionViewCell *CollectionView::cellForItem(const IndexPath &indexPath) const
{
    // An unknown path gives index -1, which is never a key of the map, so the result is null, as
    // it is for items out of sight.
    const auto found = m_visible.find(itemIndex(indexPath));
    return found == m_visible.end() ? nullptr : found->second.data();
}

QRectF CollectionView::frameForItem(const IndexPath &indexPath) const
{
    const int index = itemIndex(indexPath);
    return index < 0 ? QRectF() : m_items[index].frame;
}

// Adds the scroll offset to get content coordinates. QRectF counts its edges as inside, so where
// two items touch, the earlier one wins; a point in a gap gives no item.
std::optional<IndexPath> CollectionView::indexPathForItem(const QPoint &viewportPoint) const
{
    const QPointF point = viewportPoint + origin();
    for (const Item &item : m_items) {
        if (item.frame.contains(point))
            return item.indexPath;
    }
    return std::nullopt;
}

void CollectionView::scrollToItem(const IndexPath &indexPath)
{
    // Frames and scroll range must be current before the target is read. The bar clamps the value,
    // so an item near the end may not reach the start of the view.
    layoutIfNeeded();
    const QRectF frame = frameForItem(indexPath);
    // Covers unknown paths, and also items whose width and height are both 0.
    if (frame.isNull())
        return;
    if (m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::vertical)
        verticalScrollBar()->setValue(qRound(frame.top()));
    else
        horizontalScrollBar()->setValue(qRound(frame.left()));
    layoutIfNeeded();
}

// Only remembers the item under the pointer; the selection happens on release over the same item,
// so dragging off it cancels.
void CollectionView::mousePressEvent(QMouseEvent *event)
{
    m_pressed.reset();
    if (event->button() == Qt::LeftButton && m_allowsSelection) {
        if (const auto path = indexPathForItem(event->position().toPoint()))
            m_pressed = itemIndex(*path);
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const int pressed = *m_pressed;
    m_pressed.reset();
    const auto released = indexPathForItem(event->position().toPoint());
    // The items may have changed between press and release, so the remembered index is checked
    // against the list before use.
    if (!released || pressed >= int(m_items.size()) || m_items[pressed].indexPath != *released)
        return;
    m_current = pressed;
    selectItem(pressed);
    event->accept();
}

// Marks one cell as selected and clears the others in sight. The selected index is not stored, so
// cells fetched later are not marked from here.
void CollectionView::selectItem(int index)
{
    for (auto &[shown, cell] : m_visible) {
        if (cell)
            cell->setSelected(shown == index);
    }
    placeFocusFrame();
    // A copy, because the delegate may reload and lay out the view before the signal is sent.
    const IndexPath path = m_items[index].indexPath;
    if (m_delegate)
        m_delegate->didSelectItem(*this, path);
    Q_EMIT itemSelected(path);
}

std::optional<IndexPath> CollectionView::currentItem() const
{
    if (m_current < 0 || m_current >= int(m_items.size()))
        return std::nullopt;
    return m_items[m_current].indexPath;
}

void CollectionView::setCurrentItem(const IndexPath &indexPath)
{
    layoutIfNeeded();
    const int index = itemIndex(indexPath);
    if (index >= 0)
        moveCurrentItem(index);
}

void CollectionView::moveCurrentItem(int index)
{
    if (m_items.empty())
        return;
    // Clamping makes the arrow keys stop at the first and last item.
    m_current = std::clamp(index, 0, int(m_items.size()) - 1);
    // Into view, the least scrolling that shows it whole.
    const QRectF frame = m_items[m_current].frame;
    const bool vertical = m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::vertical;
    QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const qreal start = vertical ? frame.top() : frame.left();
    const qreal end = vertical ? frame.bottom() : frame.right();
    const int page = vertical ? viewport()->height() : viewport()->width();
    // Scrolls only if an edge is out of sight, rounding outward so fractions show too. With a page
    // of 200 at offset 0, an item from 170 to 230 moves the bar to 230 - 200 = 30.
    if (start < bar->value())
        bar->setValue(qFloor(start));
    else if (end > bar->value() + page)
        bar->setValue(qCeil(end) - page);
    // Makes sure the item's cell exists for the lookup below, and moves the focus frame even when
    // the bar did not have to move.
    layoutIfNeeded();
    if (!hasFocus())
        return;
    if (CollectionViewCell *cell = cellForItem(m_items[m_current].indexPath)) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void CollectionView::keyPressEvent(QKeyEvent *event)
{
    layoutIfNeeded();
    // -1 stands for no usable current item, including one left beyond the end after a reload.
    // Right or Down then goes to item 0, and so does Left or Up.
    const int from = m_current >= 0 && m_current < int(m_items.size()) ? m_current : -1;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveCurrentItem(from + 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        moveCurrentItem(from < 0 ? 0 : from - 1);
        break;
    case Qt::Key_Home:
        moveCurrentItem(0);
        break;
    case Qt::Key_End:
        moveCurrentItem(int(m_items.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (from >= 0 && m_allowsSelection)
            selectItem(from);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// A strip that scrolls sideways also follows the vertical wheel while it has
// further to go that way; at its ends the wheel goes on to what holds it.
void CollectionView::wheelEvent(QWheelEvent *event)
{
    const bool horizontal = m_layout.scrollDirection == CollectionViewFlowLayout::ScrollDirection::horizontal;
    const QPoint delta = event->angleDelta();
    QScrollBar *bar = horizontalScrollBar();
    if (!horizontal || delta.x() != 0 || delta.y() == 0 || bar->maximum() <= 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One wheel notch is 120 units: turned down with 3 scroll lines and a single step of 20, it
    // gives 120 * 20 * 3 / 120 = 60 pixels forward.
    const int step = -delta.y() * bar->singleStep() * QApplication::wheelScrollLines() / 120;
    const int target = std::clamp(bar->value() + step, bar->minimum(), bar->maximum());
    if (target == bar->value()) {
        // An ignored wheel event is passed on by Qt to the parent widget.
        event->ignore();
        return;
    }
    bar->setValue(target);
    event->accept();
}

void CollectionView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    placeFocusFrame();
}

void CollectionView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    placeFocusFrame();
}

// Run after each layout pass and on focus and selection changes. The frame hides when the current
// item has no cell in sight or the view lacks the focus.
void CollectionView::placeFocusFrame()
{
    CollectionViewCell *cell = currentItem() ? cellForItem(*currentItem()) : nullptr;
    if (!cell || !hasFocus()) {
        m_focusFrame->hide();
        return;
    }
    m_focusFrame->setGeometry(cell->geometry());
    // Cells added to the viewport later are stacked above the frame, so it has to be raised again.
    m_focusFrame->raise();
    m_focusFrame->show();
}
