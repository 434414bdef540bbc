#include "Platform/UI/TableView.h"

#include "Platform/UI/Accessibility.h"

#include "Platform/UI/RefreshControl.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// A layout pass goes again while rows measured above the screen move what
// is in sight; each pass measures at least one more row, so a few settle
// any screen, and the bound keeps a row whose height never settles from
// looping.
constexpr int maximumSettlePasses = 8;
// scrollToRow() aims again while rows measured on the way move its row; a
// far jump over rows of estimated height takes several rounds.
constexpr int maximumAimPasses = 16;
// Pixels per arrow key or wheel notch.
constexpr int scrollStep = 20;
constexpr int scrollAnimationMilliseconds = 250;

// Marks the current row with the palette's highlight; lets every click
// through to the row beneath.
class FocusFrame : public QWidget {
public:
    explicit FocusFrame(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("currentRowFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

int TableViewDataSource::numberOfSections(TableView &) const
{
    return 1;
}

qreal TableViewDelegate::heightForRow(TableView &tableView, const IndexPath &)
{
    return tableView.rowHeight();
}
qreal TableViewDelegate::estimatedHeightForRow(TableView &tableView, const IndexPath &)
{
    return tableView.estimatedRowHeight();
}
void TableViewDelegate::willDisplay(TableView &, TableViewCell *, const IndexPath &) {}
void TableViewDelegate::didEndDisplaying(TableView &, TableViewCell *, const IndexPath &) {}
void TableViewDelegate::didSelectRow(TableView &, const IndexPath &) {}
QMenu *TableViewDelegate::contextMenuForRow(TableView &, const IndexPath &, const QPoint &)
{
    return nullptr;
}

TableView::TableView(QWidget *parent)
    : QAbstractScrollArea(parent), m_cellPool(viewport()), m_headerFooterPool(viewport())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(scrollStep);
    setFocusPolicy(Qt::StrongFocus);
    Accessibility::installInterfaces();
    m_focusFrame = new FocusFrame(viewport());
    // Cells restyle themselves on the same notification: measure once they
    // have, on the next turn of the event loop.
    QPointer<TableView> self(this);
    m_textSizeObserver = NotificationCenter::defaultCenter().addObserver(
        textSizeDidChangeNotification, {}, [self](const Notification &) {
            if (self)
                QMetaObject::invokeMethod(self, &TableView::invalidateRowHeights, Qt::QueuedConnection);
        });
}

TableView::~TableView()
{
    stopScrollAnimation();
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    if (m_dataLoaded)
        reloadData();
}

void TableView::setRowHeight(qreal height)
{
    m_rowHeight = height;
    if (m_dataLoaded)
        reloadData();
}

void TableView::setEstimatedRowHeight(qreal height)
{
    m_estimatedRowHeight = height > 0 ? height : defaultEstimatedRowHeight;
    if (m_dataLoaded)
        reloadData();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    for (TableViewCell *cell : visibleCells())
        cell->setSeparatorColor(color);
}

void TableView::registerCell(const QString &reuseIdentifier, CellFactory factory)
{
    m_cellPool.registerFactory(
        reuseIdentifier, [factory = std::move(factory)]() -> ReusableView * { return factory ? factory() : nullptr; });
}

void TableView::registerHeaderFooterView(const QString &reuseIdentifier, HeaderFooterFactory factory)
{
    m_headerFooterPool.registerFactory(
        reuseIdentifier, [factory = std::move(factory)]() -> ReusableView * { return factory ? factory() : nullptr; });
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    ReusableView *view = m_cellPool.dequeue(reuseIdentifier);
    auto *cell = qobject_cast<TableViewCell *>(view);
    if (view && !cell) {
        // Only cells are registered through registerCell().
        m_cellPool.enqueue(view);
        return nullptr;
    }
    return cell;
}

TableViewHeaderFooterView *TableView::dequeueReusableHeaderFooterView(const QString &reuseIdentifier)
{
    return qobject_cast<TableViewHeaderFooterView *>(m_headerFooterPool.dequeue(reuseIdentifier));
}

// Rows

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    const int end = section + 1 < numberOfSections() ? m_sectionStarts[section + 1] : m_rowCount;
    return end - m_sectionStarts[section];
}

int TableView::flatRow(const IndexPath &indexPath) const
{
    if (indexPath.row < 0 || indexPath.row >= numberOfRows(indexPath.section))
        return -1;
    return m_sectionStarts[indexPath.section] + indexPath.row;
}

IndexPath TableView::indexPathOf(int flat) const
{
    const auto after = std::upper_bound(m_sectionStarts.begin(), m_sectionStarts.end(), flat);
    // Empty sections share a start; the row belongs to the last of them.
    const int section = int(after - m_sectionStarts.begin()) - 1;
    return {section, flat - m_sectionStarts[section]};
}

void TableView::reloadData()
{
    rebuildRows(std::nullopt);
}

void TableView::invalidateRowHeights()
{
    for (Row &row : m_rows) {
        if (!row.given)
            row.measured = false;
    }
    scheduleLayout();
}

void TableView::reloadData(const std::vector<int> &previousRows, const QSet<int> &remeasure)
{
    const std::vector<Row> previous = m_rows;
    rebuildRows(RowMapping{previous, previousRows, remeasure});
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths)
{
    std::vector<int> same(m_rowCount);
    for (int i = 0; i < m_rowCount; ++i)
        same[i] = i;
    QSet<int> remeasure;
    for (const IndexPath &path : indexPaths) {
        const int flat = flatRow(path);
        if (flat >= 0)
            remeasure.insert(flat);
    }
    reloadData(same, remeasure);
}

void TableView::rebuildRows(const std::optional<RowMapping> &given)
{
    stopScrollAnimation();
    const std::optional<Anchor> anchor = currentAnchor();
    recycleAll();
    const int selectedBefore = m_selected ? flatRow(*m_selected) : -1;
    const int currentBefore = m_current;
    m_dataLoaded = true;
    countRows();
    // A mapping that does not cover every new row is no mapping.
    std::optional<RowMapping> mapping;
    if (given && int(given->previousRows.size()) == m_rowCount)
        mapping.emplace(*given);

    const std::vector<Row> before = std::move(m_rows);
    m_rows.assign(m_rowCount, Row{});
    // Sections in order alongside the rows, rather than a search for each row.
    int section = 0;
    for (int flat = 0; flat < m_rowCount; ++flat) {
        while (section + 1 < int(m_sectionStarts.size()) && m_sectionStarts[section + 1] <= flat)
            ++section;
        m_rows[flat] = initialRow({section, flat - m_sectionStarts[section]}, flat, mapping, before);
    }
    carrySelection(selectedBefore, currentBefore, mapping);
    recomputeOffsets();
    updateScrollRange();
    const std::optional<Anchor> place = anchor ? placeOfAnchor(*anchor, mapping) : std::nullopt;
    if (place)
        scrollToAnchor(*place);
    m_lastFirstVisible = place ? place->flat : std::clamp(m_lastFirstVisible, 0, std::max(0, m_rowCount - 1));
    scheduleLayout();
}

std::optional<TableView::Anchor> TableView::currentAnchor() const
{
    if (!m_dataLoaded || m_rowCount == 0)
        return std::nullopt;
    const int top = verticalScrollBar()->value();
    const int flat = rowAtContentY(top);
    return Anchor{flat, top - m_offsets[flat]};
}

// Where the anchor row is after a reload: its new place under a mapping
// (or, when it went, the next row below it that stayed, at its top; or the
// nearest above), the same running row without one.
std::optional<TableView::Anchor> TableView::placeOfAnchor(const Anchor &before,
                                                          const std::optional<RowMapping> &mapping) const
{
    if (m_rowCount == 0)
        return std::nullopt;
    if (!mapping)
        return Anchor{std::min(before.flat, m_rowCount - 1), before.offset};
    std::vector<int> nowAt(std::max(int(mapping->previous.size()), before.flat + 1), -1);
    for (int flat = 0; flat < m_rowCount; ++flat) {
        const int earlier = mapping->previousRows[flat];
        if (earlier >= 0 && earlier < int(nowAt.size()))
            nowAt[earlier] = flat;
    }
    if (nowAt[before.flat] >= 0)
        return Anchor{nowAt[before.flat], before.offset};
    for (int earlier = before.flat + 1; earlier < int(nowAt.size()); ++earlier) {
        if (nowAt[earlier] >= 0)
            return Anchor{nowAt[earlier], 0};
    }
    for (int earlier = before.flat - 1; earlier >= 0; --earlier) {
        if (nowAt[earlier] >= 0)
            return Anchor{nowAt[earlier], 0};
    }
    return Anchor{0, 0};
}

void TableView::scrollToAnchor(const Anchor &anchor)
{
    const qreal offset = std::clamp(anchor.offset, qreal(0), m_rows[anchor.flat].height);
    const QSignalBlocker blocker(verticalScrollBar());
    verticalScrollBar()->setValue(qRound(m_offsets[anchor.flat] + offset));
}

void TableView::countRows()
{
    m_sectionStarts.clear();
    m_rowCount = 0;
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        m_sectionStarts.push_back(m_rowCount);
        m_rowCount += std::max(0, m_dataSource->numberOfRows(*this, s));
    }
}

// A fixed height when one is given; else the height the row was measured
// at before, when it stays and is not to be measured anew. A row that is
// to be measured again (reloaded, measured at another width or text size,
// or after a plain reload the row at the same place) starts from the
// height it had; a row never measured from an estimate.
TableView::Row TableView::initialRow(const IndexPath &indexPath, int flat, const std::optional<RowMapping> &mapping,
                                     const std::vector<Row> &before)
{
    const qreal given = m_delegate ? m_delegate->heightForRow(*this, indexPath) : m_rowHeight;
    if (given >= 0)
        return Row{given, true, true, false};
    const int earlierFlat = mapping ? mapping->previousRows[flat] : flat;
    if (earlierFlat >= 0 && earlierFlat < int(before.size())) {
        const Row &earlier = before[earlierFlat];
        if (earlier.sized) {
            const bool keep = mapping && earlier.measured && !mapping->remeasure.contains(flat);
            return Row{earlier.height, keep, false, true};
        }
    }
    return Row{estimateFor(indexPath), false, false, false};
}

qreal TableView::estimateFor(const IndexPath &indexPath)
{
    const qreal estimate = m_delegate ? m_delegate->estimatedHeightForRow(*this, indexPath) : m_estimatedRowHeight;
    return estimate < 0 ? m_estimatedRowHeight : estimate;
}

// The selection stays with its row where the row's earlier place is known,
// and goes when the row does. The current row does the same, and after a
// plain reload stays at its running row.
void TableView::carrySelection(int selectedBefore, int currentBefore, const std::optional<RowMapping> &mapping)
{
    auto nowAt = [&](int before) {
        if (!mapping || before < 0)
            return -1;
        const auto found = std::find(mapping->previousRows.begin(), mapping->previousRows.end(), before);
        return found == mapping->previousRows.end() ? -1 : int(found - mapping->previousRows.begin());
    };
    if (m_selected) {
        const int flat = nowAt(selectedBefore);
        m_selected = flat >= 0 ? std::optional(indexPathOf(flat)) : std::nullopt;
    }
    if (currentBefore >= 0)
        m_current = mapping ? nowAt(currentBefore) : std::min(currentBefore, m_rowCount - 1);
}

void TableView::recycleAll()
{
    for (const auto &[flat, cell] : m_visible)
        recycle(flat, cell, {});
    m_visible.clear();
}

// Takes a cell back into the pool. A cell that came into sight during this
// pass was never announced with willDisplay, so its end is not announced
// either.
void TableView::recycle(int flat, TableViewCell *cell, const QSet<int> &appeared)
{
    if (!cell)
        return;
    if (m_delegate && !appeared.contains(flat))
        m_delegate->didEndDisplaying(*this, cell, indexPathOf(flat));
    m_cellPool.enqueue(cell);
}

void TableView::recomputeOffsets(int from)
{
    m_offsets.resize(m_rowCount + 1);
    if (from <= 0) {
        from = 0;
        m_offsets[0] = 0;
    }
    for (int i = from; i < m_rowCount; ++i)
        m_offsets[i + 1] = m_offsets[i] + m_rows[i].height;
}

qreal TableView::contentHeight() const
{
    return m_offsets.empty() ? 0 : m_offsets.back();
}

int TableView::rowAtContentY(qreal y) const
{
    if (m_rowCount == 0)
        return -1;
    // The last row whose top is at or above y.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.begin() + m_rowCount, y);
    return std::clamp(int(after - m_offsets.begin()) - 1, 0, m_rowCount - 1);
}

void TableView::setMaximumRowWidth(int width)
{
    if (width == m_maximumRowWidth)
        return;
    m_maximumRowWidth = std::max(0, width);
    scheduleLayout();
}

int TableView::rowWidth() const
{
    const int width = viewport()->width();
    return m_maximumRowWidth > 0 ? std::min(width, m_maximumRowWidth) : width;
}

int TableView::rowLeft() const
{
    return (viewport()->width() - rowWidth()) / 2;
}

QRect TableView::rectForRow(const IndexPath &indexPath) const
{
    const int flat = flatRow(indexPath);
    if (flat < 0)
        return {};
    const int top = qRound(m_offsets[flat]);
    return QRect(rowLeft(), top, rowWidth(), qRound(m_offsets[flat + 1]) - top);
}

void TableView::updateScrollRange()
{
    const int viewportHeight = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewportHeight);
    bar->setRange(0, std::max(0, int(std::ceil(contentHeight())) - viewportHeight));
}

int TableView::contentOffset() const
{
    return verticalScrollBar()->value();
}

void TableView::setContentOffset(int y, bool animated)
{
    stopScrollAnimation();
    QScrollBar *bar = verticalScrollBar();
    y = std::clamp(y, bar->minimum(), bar->maximum());
    if (!animated) {
        bar->setValue(y);
        layoutIfNeeded();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(bar->value());
    animation->setEndValue(y);
    animation->setDuration(scrollAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });
    m_scrollAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableView::stopScrollAnimation()
{
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
}

// Layout

void TableView::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void TableView::layoutIfNeeded()
{
    if (m_inLayout)
        return;
    m_layoutScheduled = false;
    layoutRows();
}

qreal TableView::measure(TableViewCell *cell, int flat)
{
    Q_UNUSED(flat);
    const int width = rowWidth();
    if (QLayout *layout = cell->layout())
        layout->activate();
    int height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : -1;
    if (height < 0)
        height = cell->sizeHint().height();
    return std::max(0, height);
}

// A layout pass: recycle the cells that left the viewport, fill the rows in
// sight (measuring those shown for the first time), and when rows above the
// first visible one changed height on the way, move the scroll position by
// as much and go again, so the rows that were in sight stay where they were.
// Then the cells are placed.
void TableView::layoutRows(bool keepVisibleStill)
{
    if (m_inLayout)
        return;
    if (!m_dataLoaded)
        rebuildRows(std::nullopt);
    const QScopedValueRollback inLayout(m_inLayout, true);
    forgetHeightsIfWidthChanged();

    QScrollBar *bar = verticalScrollBar();
    // Rows that came into sight during this pass, announced once it ends.
    QSet<int> appeared;
    VisibleSpan span;
    for (int pass = 1;; ++pass) {
        updateScrollRange();
        span = visibleSpan();
        recycleRowsOutside(span, appeared);
        const qreal growthAbove = fillVisibleRows(span, appeared, keepVisibleStill ? m_lastFirstVisible : 0);
        if (growthAbove == 0 || pass == maximumSettlePasses)
            break;
        updateScrollRange();
        const QSignalBlocker blocker(bar);
        bar->setValue(span.top + qRound(growthAbove));
        m_lastFirstVisible = span.first;
    }
    positionCells(appeared);
    m_lastFirstVisible = std::max(0, span.first);
}

// Heights depend on the width: after a width change rows are measured
// again, with their old heights as estimates meanwhile.
void TableView::forgetHeightsIfWidthChanged()
{
    const int width = rowWidth();
    if (width == m_measuredWidth)
        return;
    for (Row &row : m_rows) {
        if (!row.given)
            row.measured = false;
    }
    m_measuredWidth = width;
}

TableView::VisibleSpan TableView::visibleSpan() const
{
    const int top = verticalScrollBar()->value();
    return VisibleSpan{top, top + viewport()->height(), rowAtContentY(top)};
}

// Cells that left the viewport go back first, so the rows coming in can
// have them.
void TableView::recycleRowsOutside(const VisibleSpan &span, const QSet<int> &appeared)
{
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        const int flat = it->first;
        const bool inside =
            it->second && flat < m_rowCount && m_offsets[flat + 1] > span.top && m_offsets[flat] < span.bottom;
        if (inside) {
            ++it;
            continue;
        }
        recycle(flat, it->second, appeared);
        it = m_visible.erase(it);
    }
}

// Gives every row in the span a cell, keeping the cell it has, and measures
// rows not measured yet. Cells left over (rows pushed out of the span by
// rows measured taller) go back to the pool. Returns how much rows above
// `stillFrom` grew, which the scroll position has to follow.
qreal TableView::fillVisibleRows(const VisibleSpan &span, QSet<int> &appeared, int stillFrom)
{
    VisibleCells shown;
    qreal growthAbove = 0;
    // The offsets below the rows measured here are brought up to date once,
    // at the end: the loop reads only the top of the row it comes to next.
    // m_offsets from staleFrom on may be out of date.
    int staleFrom = m_rowCount + 1;
    for (int flat = std::max(0, span.first); span.first >= 0 && flat < m_rowCount && m_offsets[flat] < span.bottom;
         ++flat) {
        QPointer<TableViewCell> cell;
        const auto found = m_visible.find(flat);
        if (found != m_visible.end() && found->second) {
            cell = found->second;
            m_visible.erase(found);
        } else if (m_dataSource) {
            cell = m_dataSource->cellForRow(*this, indexPathOf(flat));
            if (cell) {
                if (cell->parentWidget() != viewport())
                    cell->setParent(viewport());
                appeared.insert(flat);
            }
        }
        Row &row = m_rows[flat];
        if (cell) {
            shown[flat] = cell;
            if (!row.measured) {
                const qreal height = measure(cell, flat);
                if (flat < stillFrom)
                    growthAbove += height - row.height;
                row.height = height;
                row.measured = true;
                row.sized = true;
                staleFrom = std::min(staleFrom, flat + 1);
            }
        }
        if (staleFrom <= flat + 1) {
            m_offsets[flat + 1] = m_offsets[flat] + row.height;
            staleFrom = flat + 2;
        }
    }
    if (staleFrom <= m_rowCount)
        recomputeOffsets(staleFrom - 1);
    for (const auto &[flat, cell] : m_visible)
        recycle(flat, cell, appeared);
    m_visible = std::move(shown);
    return growthAbove;
}

// Places every visible cell at its row; cells new to the screen get their
// look and are announced to the delegate.
void TableView::positionCells(const QSet<int> &appeared)
{
    const int top = verticalScrollBar()->value();
    const int left = rowLeft();
    const int width = rowWidth();
    for (const auto &[flat, cell] : m_visible) {
        if (!cell)
            continue;
        const int y = qRound(m_offsets[flat]) - top;
        const int height = qRound(m_offsets[flat + 1]) - qRound(m_offsets[flat]);
        cell->setGeometry(left, y, width, height);
        if (appeared.contains(flat)) {
            const IndexPath path = indexPathOf(flat);
            cell->setSeparatorColor(m_separatorColor);
            cell->setSelected(m_selected && *m_selected == path);
            if (m_delegate)
                m_delegate->willDisplay(*this, cell, path);
        }
        cell->show();
    }
    placeFocusFrame();
}

void TableView::scrollContentsBy(int, int)
{
    if (m_inLayout)
        scheduleLayout();
    else
        layoutRows();
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeRefreshControl();
    layoutRows();
}

void TableView::setRefreshControl(RefreshControl *refreshControl)
{
    if (m_refreshControl == refreshControl)
        return;
    delete m_refreshControl;
    m_refreshControl = refreshControl;
    if (refreshControl) {
        refreshControl->setParent(this);
        connect(refreshControl, &RefreshControl::refreshingChanged, this, [this] { placeRefreshControl(); });
    }
    placeRefreshControl();
}

RefreshControl *TableView::refreshControl() const
{
    return m_refreshControl;
}

void TableView::placeRefreshControl()
{
    const bool shown = m_refreshControl && m_refreshControl->isRefreshing();
    const int top = shown ? RefreshControl::height : 0;
    if (viewportMargins().top() != top)
        setViewportMargins(0, top, 0, 0);
    if (m_refreshControl) {
        m_refreshControl->setGeometry(0, 0, width(), RefreshControl::height);
        m_refreshControl->setVisible(shown);
        if (shown)
            m_refreshControl->raise();
    }
}

void TableView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    layoutRows();
}

int TableView::scrollTarget(int flat, ScrollPosition position) const
{
    const qreal top = m_offsets[flat];
    const qreal height = m_rows[flat].height;
    const int viewportHeight = viewport()->height();
    switch (position) {
    case ScrollPosition::top:
        return qRound(top);
    case ScrollPosition::middle:
        return qRound(top + height / 2 - viewportHeight / 2.0);
    case ScrollPosition::bottom:
        return qRound(top + height - viewportHeight);
    case ScrollPosition::none:
        break;
    }
    const int current = verticalScrollBar()->value();
    if (top < current)
        return qRound(top);
    if (top + height > current + viewportHeight)
        return qRound(top + height - viewportHeight);
    return current;
}

void TableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    layoutIfNeeded();
    const int flat = flatRow(indexPath);
    if (flat < 0)
        return;
    if (animated) {
        setContentOffset(scrollTarget(flat, position), true);
        // Rows measured on the way move the target: settle on it at the end.
        if (m_scrollAnimation) {
            connect(m_scrollAnimation, &QVariantAnimation::finished, this,
                    [this, indexPath, position] { scrollToRow(indexPath, position, false); });
        }
        return;
    }
    stopScrollAnimation();
    QScrollBar *bar = verticalScrollBar();
    // Rows measured on the way change the offsets: aim again until still.
    for (int pass = 0; pass < maximumAimPasses; ++pass) {
        const int target = std::clamp(scrollTarget(flat, position), bar->minimum(), bar->maximum());
        {
            const QSignalBlocker blocker(bar);
            bar->setValue(target);
        }
        m_lastFirstVisible = 0;
        layoutRows(false);
        updateScrollRange();
        if (std::clamp(scrollTarget(flat, position), bar->minimum(), bar->maximum()) == bar->value())
            break;
    }
}

// Visible rows

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths;
    for (const auto &[flat, cell] : m_visible) {
        if (cell)
            paths.append(indexPathOf(flat));
    }
    return paths;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    for (const auto &[flat, cell] : m_visible) {
        if (cell)
            cells.append(cell);
    }
    return cells;
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const
{
    const auto found = m_visible.find(flatRow(indexPath));
    return found == m_visible.end() ? nullptr : found->second.data();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const auto &[flat, shown] : m_visible) {
        if (shown == cell)
            return indexPathOf(flat);
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRow(const QPoint &viewportPoint) const
{
    const qreal y = viewportPoint.y() + verticalScrollBar()->value();
    if (m_rowCount == 0 || y < 0 || y >= contentHeight())
        return std::nullopt;
    if (viewportPoint.x() < rowLeft() || viewportPoint.x() >= rowLeft() + rowWidth())
        return std::nullopt;
    return indexPathOf(rowAtContentY(y));
}

// Selection

void TableView::selectRow(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (flatRow(indexPath) < 0)
        return;
    if (m_selected && *m_selected != indexPath) {
        if (TableViewCell *old = cellForRow(*m_selected))
            old->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::none)
        scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath &indexPath, bool animated)
{
    if (!m_selected || *m_selected != indexPath)
        return;
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(false, animated);
    m_selected.reset();
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    m_pressedRow.reset();
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (const auto path = indexPathForRow(event->position().toPoint())) {
        m_pressedRow = flatRow(*path);
        if (TableViewCell *cell = cellForRow(*path))
            cell->setHighlighted(true);
    }
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressedRow) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const int pressed = *m_pressedRow;
    m_pressedRow.reset();
    if (pressed >= m_rowCount)
        return;
    const IndexPath path = indexPathOf(pressed);
    if (TableViewCell *cell = cellForRow(path))
        cell->setHighlighted(false);
    const auto released = indexPathForRow(event->position().toPoint());
    if (!released || *released != path)
        return;
    m_current = pressed;
    activateRow(path);
    event->accept();
}

void TableView::activateRow(const IndexPath &indexPath)
{
    selectRow(indexPath, false, ScrollPosition::none);
    placeFocusFrame();
    if (m_delegate)
        m_delegate->didSelectRow(*this, indexPath);
    Q_EMIT rowSelected(indexPath);
}

void TableView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        const auto path = indexPathForRow(event->pos());
        if (!path || !showContextMenu(*path, event->pos(), event->globalPos()))
            event->ignore();
        return;
    }
    const auto path = currentRow() ? currentRow() : m_selected;
    if (!path) {
        event->ignore();
        return;
    }
    QPoint point = rectForRow(*path).topLeft() - QPoint(0, contentOffset());
    if (const TableViewCell *cell = cellForRow(*path))
        point = cell->mapTo(viewport(), cell->keyboardMenuAnchor());
    if (!showContextMenu(*path, point, viewport()->mapToGlobal(point)))
        event->ignore();
}

bool TableView::showContextMenu(const IndexPath &indexPath, const QPoint &viewportPoint, const QPoint &globalPoint)
{
    QMenu *menu = m_delegate ? m_delegate->contextMenuForRow(*this, indexPath, viewportPoint) : nullptr;
    if (!menu)
        return false;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A click closes the menu before its entry runs; an entry an assistive
    // tool triggers would leave it open.
    connect(menu, &QMenu::triggered, menu, &QWidget::close);
    menu->popup(globalPoint);
    return true;
}

// Keyboard

std::optional<IndexPath> TableView::currentRow() const
{
    if (m_current < 0 || m_current >= m_rowCount)
        return std::nullopt;
    return indexPathOf(m_current);
}

void TableView::setCurrentRow(const IndexPath &indexPath)
{
    const int flat = flatRow(indexPath);
    if (flat >= 0)
        moveCurrentRow(flat);
}

void TableView::moveCurrentRow(int flat)
{
    if (m_rowCount == 0)
        return;
    m_current = std::clamp(flat, 0, m_rowCount - 1);
    scrollToRow(indexPathOf(m_current), ScrollPosition::none, false);
    placeFocusFrame();
    if (!hasFocus())
        return;
    if (TableViewCell *cell = cellForRow(indexPathOf(m_current))) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    layoutIfNeeded();
    const int viewportHeight = viewport()->height();
    // Without a current row, the first key picks the first row in sight.
    const int from = m_current >= 0 && m_current < m_rowCount ? m_current : -1;
    const int firstVisible = m_rowCount > 0 ? rowAtContentY(contentOffset()) : -1;
    switch (event->key()) {
    case Qt::Key_Down:
        moveCurrentRow(from < 0 ? firstVisible : from + 1);
        break;
    case Qt::Key_Up:
        moveCurrentRow(from < 0 ? firstVisible : from - 1);
        break;
    case Qt::Key_PageDown:
        moveCurrentRow(from < 0 ? firstVisible : rowAtContentY(m_offsets[from] + viewportHeight));
        break;
    case Qt::Key_PageUp:
        moveCurrentRow(from < 0 ? firstVisible : rowAtContentY(std::max(qreal(0), m_offsets[from] - viewportHeight)));
        break;
    case Qt::Key_Home:
        moveCurrentRow(0);
        break;
    case Qt::Key_End:
        moveCurrentRow(m_rowCount - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto path = currentRow())
            activateRow(*path);
        break;
    case Qt::Key_Menu:
    case Qt::Key_F10: {
        if (event->key() == Qt::Key_F10 && event->modifiers() != Qt::ShiftModifier) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menuEvent);
        break;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TableView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        for (TableViewCell *cell : visibleCells())
            cell->paletteDidChange();
    }
}

void TableView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    placeFocusFrame();
}

void TableView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    placeFocusFrame();
}

// The frame around the current row, over the cell's own widgets, while the
// table has focus.
void TableView::placeFocusFrame()
{
    TableViewCell *cell = m_current >= 0 && m_current < m_rowCount ? cellForRow(indexPathOf(m_current)) : nullptr;
    if (!cell || !hasFocus()) {
        m_focusFrame->hide();
        return;
    }
    m_focusFrame->setGeometry(cell->geometry());
    m_focusFrame->raise();
    m_focusFrame->show();
}
