#include "Platform/UI/TableView.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

int TableViewDataSource::numberOfSections(TableView &) const { return 1; }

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
QMenu *TableViewDelegate::contextMenuForRow(TableView &, const IndexPath &, const QPoint &) { return nullptr; }

TableView::TableView(QWidget *parent)
    : QAbstractScrollArea(parent), m_cellPool(viewport()), m_headerFooterPool(viewport())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(20);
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
    m_estimatedRowHeight = height > 0 ? height : 44;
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
    m_cellPool.registerFactory(reuseIdentifier, [factory = std::move(factory)]() -> ReusableView * {
        return factory ? factory() : nullptr;
    });
}

void TableView::registerHeaderFooterView(const QString &reuseIdentifier, HeaderFooterFactory factory)
{
    m_headerFooterPool.registerFactory(reuseIdentifier, [factory = std::move(factory)]() -> ReusableView * {
        return factory ? factory() : nullptr;
    });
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
    rebuildRows(nullptr, nullptr, nullptr);
}

void TableView::reloadData(const std::vector<int> &previousRows, const QSet<int> &remeasure)
{
    const std::vector<Row> previous = m_rows;
    rebuildRows(&previous, &previousRows, &remeasure);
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

void TableView::rebuildRows(const std::vector<Row> *previous, const std::vector<int> *previousRows,
                            const QSet<int> *remeasure)
{
    stopScrollAnimation();
    recycleAll();
    m_selectedFlat = m_selected ? flatRow(*m_selected) : -1;
    m_dataLoaded = true;
    m_sectionStarts.clear();
    m_rowCount = 0;
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        m_sectionStarts.push_back(m_rowCount);
        m_rowCount += std::max(0, m_dataSource->numberOfRows(*this, s));
    }
    const bool mapped = previous && previousRows && int(previousRows->size()) == m_rowCount;
    m_rows.assign(m_rowCount, Row{});
    int flat = 0;
    for (int s = 0; s < sections; ++s) {
        const int rows = numberOfRows(s);
        for (int r = 0; r < rows; ++r, ++flat) {
            Row &row = m_rows[flat];
            const IndexPath path{s, r};
            const qreal given = m_delegate ? m_delegate->heightForRow(*this, path) : m_rowHeight;
            if (given >= 0) {
                row = Row{given, true, true};
                continue;
            }
            const int before = mapped ? (*previousRows)[flat] : -1;
            if (before >= 0 && before < int(previous->size()) && (*previous)[before].measured
                && !(*previous)[before].given && !remeasure->contains(flat)) {
                row = Row{(*previous)[before].height, true, false};
                continue;
            }
            qreal estimate = m_delegate ? m_delegate->estimatedHeightForRow(*this, path) : m_estimatedRowHeight;
            if (estimate < 0)
                estimate = m_estimatedRowHeight;
            row = Row{estimate, false, false};
        }
    }
    // The selection stays with its row where the row's earlier place is
    // known, and goes when the row does.
    if (m_selected) {
        const int before = m_selectedFlat;
        m_selected.reset();
        if (mapped && before >= 0) {
            const auto found = std::find(previousRows->begin(), previousRows->end(), before);
            if (found != previousRows->end())
                m_selected = indexPathOf(int(found - previousRows->begin()));
        }
    }
    m_lastFirstVisible = std::clamp(m_lastFirstVisible, 0, std::max(0, m_rowCount - 1));
    recomputeOffsets();
    updateScrollRange();
    scheduleLayout();
}

void TableView::recycleAll()
{
    for (auto &[flat, cell] : m_visible) {
        if (!cell)
            continue;
        if (m_delegate)
            m_delegate->didEndDisplaying(*this, cell, indexPathOf(flat));
        m_cellPool.enqueue(cell);
    }
    m_visible.clear();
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

QRect TableView::rectForRow(const IndexPath &indexPath) const
{
    const int flat = flatRow(indexPath);
    if (flat < 0)
        return {};
    const int top = qRound(m_offsets[flat]);
    return QRect(0, top, viewport()->width(), qRound(m_offsets[flat + 1]) - top);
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
    animation->setDuration(250);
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
    QMetaObject::invokeMethod(this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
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
    const int width = viewport()->width();
    if (QLayout *layout = cell->layout())
        layout->activate();
    int height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : -1;
    if (height < 0)
        height = cell->sizeHint().height();
    return std::max(0, height);
}

void TableView::layoutRows(bool keepVisibleStill)
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    if (!m_dataLoaded) {
        m_inLayout = false;
        rebuildRows(nullptr, nullptr, nullptr);
        m_inLayout = true;
    }
    const int width = viewport()->width();
    if (width != m_measuredWidth) {
        // Heights depend on the width: measure again, starting from the old
        // heights as estimates.
        for (Row &row : m_rows) {
            if (!row.given)
                row.measured = false;
        }
        m_measuredWidth = width;
    }

    QScrollBar *bar = verticalScrollBar();
    std::map<int, QPointer<TableViewCell>> shown;
    QSet<int> appeared;
    int first = 0;
    for (int pass = 0; pass < 8; ++pass) {
        updateScrollRange();
        const int top = bar->value();
        const int bottom = top + viewport()->height();
        first = rowAtContentY(top);
        qreal shift = 0;
        shown.clear();
        // Cells that left the screen go back first, so the rows coming in
        // can have them.
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            const int flat = it->first;
            if (it->second && flat < m_rowCount && m_offsets[flat + 1] > top && m_offsets[flat] < bottom) {
                ++it;
                continue;
            }
            if (it->second) {
                if (m_delegate && !appeared.contains(flat))
                    m_delegate->didEndDisplaying(*this, it->second, indexPathOf(flat));
                m_cellPool.enqueue(it->second);
            }
            it = m_visible.erase(it);
        }
        int flat = std::max(0, first);
        while (first >= 0 && flat < m_rowCount && m_offsets[flat] < bottom) {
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
            if (cell) {
                shown[flat] = cell;
                if (!m_rows[flat].measured) {
                    const qreal height = measure(cell, flat);
                    if (keepVisibleStill && flat < m_lastFirstVisible)
                        shift += height - m_rows[flat].height;
                    m_rows[flat].height = height;
                    m_rows[flat].measured = true;
                    recomputeOffsets(flat);
                }
            }
            ++flat;
        }
        // What scrolled out goes back to the pool.
        for (auto &[gone, cell] : m_visible) {
            if (!cell)
                continue;
            if (m_delegate && !appeared.contains(gone))
                m_delegate->didEndDisplaying(*this, cell, indexPathOf(gone));
            m_cellPool.enqueue(cell);
        }
        m_visible = std::move(shown);
        shown = {};
        if (shift == 0 || pass == 7)
            break;
        updateScrollRange();
        const QSignalBlocker blocker(bar);
        bar->setValue(top + qRound(shift));
        m_lastFirstVisible = first;
    }

    const int top = bar->value();
    for (auto &[flat, cell] : m_visible) {
        const int y = qRound(m_offsets[flat]) - top;
        const int height = qRound(m_offsets[flat + 1]) - qRound(m_offsets[flat]);
        cell->setGeometry(0, y, width, height);
        const IndexPath path = indexPathOf(flat);
        if (appeared.contains(flat)) {
            cell->setSeparatorColor(m_separatorColor);
            cell->setSelected(m_selected && *m_selected == path);
            if (m_delegate)
                m_delegate->willDisplay(*this, cell, path);
        }
        cell->show();
    }
    m_lastFirstVisible = std::max(0, first);
    m_inLayout = false;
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
    layoutRows();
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
        return;
    }
    stopScrollAnimation();
    QScrollBar *bar = verticalScrollBar();
    // Rows measured on the way change the offsets: aim again until still.
    for (int pass = 0; pass < 4; ++pass) {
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
    selectRow(path, false, ScrollPosition::none);
    if (m_delegate)
        m_delegate->didSelectRow(*this, path);
    Q_EMIT rowSelected(path);
    event->accept();
}

void TableView::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint point = event->reason() == QContextMenuEvent::Mouse ? event->pos() : QPoint(viewport()->width() / 2, 0);
    const auto path = event->reason() == QContextMenuEvent::Mouse ? indexPathForRow(point) : m_selected;
    QMenu *menu = path && m_delegate ? m_delegate->contextMenuForRow(*this, *path, point) : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : viewport()->mapToGlobal(rectForRow(*path).topLeft()
                                                                                            - QPoint(0, contentOffset()));
    menu->popup(at);
    event->accept();
}
