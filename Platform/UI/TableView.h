#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ReusableView.h"
#include "Platform/UI/TableViewCell.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

class QMenu;
class QVariantAnimation;
class RefreshControl;
class TableView;

// Where the rows come from. Neither interface is owned by the table.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView &tableView) const;
    virtual int numberOfRows(TableView &tableView, int section) const = 0;
    // Called only for rows coming into sight; dequeue the cell from the
    // table and fill it.
    virtual TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A fixed height, or TableView::automaticDimension to measure the cell.
    virtual qreal heightForRow(TableView &tableView, const IndexPath &indexPath);
    // The height assumed for a row not yet shown, for the scroll range.
    virtual qreal estimatedHeightForRow(TableView &tableView, const IndexPath &indexPath);
    virtual void willDisplay(TableView &tableView, TableViewCell *cell, const IndexPath &indexPath);
    virtual void didEndDisplaying(TableView &tableView, TableViewCell *cell, const IndexPath &indexPath);
    virtual void didSelectRow(TableView &tableView, const IndexPath &indexPath);
    // The menu for a right click (or the menu key) on a row, or null for
    // none. The table takes the menu, shows it at the pointer and deletes
    // it once it closes.
    virtual QMenu *contextMenuForRow(TableView &tableView, const IndexPath &indexPath, const QPoint &viewportPoint);
};

// A vertical list of rows in sections that builds widgets only for the rows
// in sight. Cells are registered by reuse identifier, dequeued by the data
// source, and taken back when they scroll out, so ten thousand rows cost a
// screenful of cells. Rows of automatic height are measured once, the
// first time they are shown, and the height is kept until the row is
// reloaded, the data is reloaded, the width or the text size changes;
// rows not yet shown count with their estimated height, rows to be
// measured again with the height they had. When a row above the first
// visible one turns out taller or shorter than estimated, the scroll
// position moves with it, so what is on screen stays still.
//
// The table keeps the reader's place, not a pixel offset: across reloads
// (and rows inserted or removed above) the first visible row stays where it
// was on screen. A reload with a mapping follows the row to its new place
// (or to the next row that stays, when it goes); a plain reload keeps the
// same running row.
//
// A tap on a row (a click that no child widget took) selects it and tells
// the delegate and `rowSelected`.
//
// From the keyboard the table has a current row, framed while the table
// has focus: the arrows, Page Up/Down, Home and End move it and scroll it
// into view, Return selects it as a tap would, and the menu key or
// Shift+F10 opens its context menu. To assistive technology the table is
// a list whose items are the rows in sight; the current row is the
// focused one.
//
// Section headers and footers can be registered and dequeued; the table
// does not lay them out yet.
class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr qreal automaticDimension = -1;
    enum class ScrollPosition { none, top, middle, bottom };

    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_delegate; }

    // Heights used when the delegate gives none (automaticDimension by default).
    void setRowHeight(qreal height);
    qreal rowHeight() const { return m_rowHeight; }
    void setEstimatedRowHeight(qreal height);
    qreal estimatedRowHeight() const { return m_estimatedRowHeight; }

    // The widest the rows grow: in a wider viewport they stand in a centred
    // column of this width, the table's background on both sides and the
    // scroll bar still at the edge. 0 (the default) lets them fill the width.
    void setMaximumRowWidth(int width);
    int maximumRowWidth() const { return m_maximumRowWidth; }
    // Where the rows stand across the viewport.
    int rowLeft() const;
    int rowWidth() const;

    // The line under each row; invalid for none. A light grey by default.
    void setSeparatorColor(const QColor &color);
    QColor separatorColor() const { return m_separatorColor; }

    using CellFactory = std::function<TableViewCell *()>;
    using HeaderFooterFactory = std::function<TableViewHeaderFooterView *()>;
    void registerCell(const QString &reuseIdentifier, CellFactory factory);
    void registerHeaderFooterView(const QString &reuseIdentifier, HeaderFooterFactory factory);
    // A cell for the row: an idle one (prepared for reuse) or a new one.
    // Null when nothing is registered under the identifier.
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &indexPath);
    TableViewHeaderFooterView *dequeueReusableHeaderFooterView(const QString &reuseIdentifier);

    // Asks the data source again for everything; rows are measured anew
    // and the selection is forgotten; the first visible row stays in place.
    void reloadData();
    // The same, keeping the measured height of each row whose earlier
    // place is given: previousRows[i] is the earlier running row number of
    // the new row i, or -1 for a new row. Rows in `remeasure` are measured
    // anew, and the selection moves with its row. Running row numbers count
    // over all sections.
    void reloadData(const std::vector<int> &previousRows, const QSet<int> &remeasure);
    // Fills and measures these rows anew.
    void reloadRows(const QList<IndexPath> &indexPaths);
    // Measures every row anew when it is next shown, as after a width
    // change; the table does this itself when the text size changes.
    void invalidateRowHeights();

    // The name of the notification (on the default centre) that the
    // preferred text size changed.
    static inline const QString textSizeDidChangeNotification = QStringLiteral("contentSizeCategoryDidChange");

    int numberOfSections() const { return int(m_sectionStarts.size()); }
    int numberOfRows(int section) const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QList<TableViewCell *> visibleCells() const;
    // The cell shown for the row, or null when it is out of sight.
    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    // The row under a point of the viewport.
    std::optional<IndexPath> indexPathForRow(const QPoint &viewportPoint) const;
    // The row's rectangle in content coordinates (0 = top of the first row).
    QRect rectForRow(const IndexPath &indexPath) const;
    qreal contentHeight() const;
    int contentOffset() const;
    void setContentOffset(int y, bool animated = false);

    // Animated, the scroll ends exactly on its target even when rows on
    // the way turn out taller or shorter than estimated.
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);

    // The spinner shown above the first row while it refreshes; the table
    // takes it and makes room for it only then. Null removes it.
    void setRefreshControl(RefreshControl *refreshControl);
    RefreshControl *refreshControl() const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    // The row the keyboard acts on; it moves with its row on reloads.
    std::optional<IndexPath> currentRow() const;
    void setCurrentRow(const IndexPath &indexPath);
    void selectRow(const IndexPath &indexPath, bool animated, ScrollPosition position);
    void deselectRow(const IndexPath &indexPath, bool animated);

    // Lays out now instead of on the next turn of the event loop.
    void layoutIfNeeded();
    // How many cells this table has created so far (for tests and benchmarks).
    int createdCellCount() const { return m_cellPool.createdCount(); }

Q_SIGNALS:
    void rowSelected(const IndexPath &indexPath);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Used when neither the delegate nor setEstimatedRowHeight() gives one.
    static constexpr qreal defaultEstimatedRowHeight = 44;

    struct Row {
        qreal height = 0;
        bool measured = false; // height is final: measured or given
        bool given = false;    // the delegate or rowHeight fixed it
        bool sized = false;    // height was measured, maybe at another width or text size
    };
    // How the rows being loaded relate to the rows shown so far:
    // previousRows[i] is the earlier running row of the new row i (or -1),
    // `previous` the earlier rows, `remeasure` the new rows to measure anew.
    struct RowMapping {
        const std::vector<Row> &previous;
        const std::vector<int> &previousRows;
        const QSet<int> &remeasure;
    };
    // The rows a layout pass shows: those from `first` whose top is above
    // `bottom`, in content coordinates.
    struct VisibleSpan {
        int top = 0;
        int bottom = 0;
        int first = -1;
    };
    using VisibleCells = std::map<int, QPointer<TableViewCell>>; // running row -> cell
    // The reader's place: the first visible row and how far into it the
    // viewport's top is.
    struct Anchor {
        int flat = 0;
        qreal offset = 0;
    };

    int flatRow(const IndexPath &indexPath) const;
    IndexPath indexPathOf(int flat) const;
    void rebuildRows(const std::optional<RowMapping> &mapping);
    void countRows();
    Row initialRow(const IndexPath &indexPath, int flat, const std::optional<RowMapping> &mapping,
                   const std::vector<Row> &before);
    qreal estimateFor(const IndexPath &indexPath);
    void carrySelection(int selectedBefore, int currentBefore, const std::optional<RowMapping> &mapping);
    std::optional<Anchor> currentAnchor() const;
    std::optional<Anchor> placeOfAnchor(const Anchor &before, const std::optional<RowMapping> &mapping) const;
    void scrollToAnchor(const Anchor &anchor);
    void recycleAll();
    void recycle(int flat, TableViewCell *cell, const QSet<int> &appeared);
    void recomputeOffsets(int from = 0);
    int rowAtContentY(qreal y) const;

    // One layout pass, in the order it runs them.
    void layoutRows(bool keepVisibleStill = true);
    void forgetHeightsIfWidthChanged();
    VisibleSpan visibleSpan() const;
    void recycleRowsOutside(const VisibleSpan &span, const QSet<int> &appeared);
    qreal fillVisibleRows(const VisibleSpan &span, QSet<int> &appeared, int stillFrom);
    void positionCells(const QSet<int> &appeared);

    qreal measure(TableViewCell *cell, int flat);
    void updateScrollRange();
    void scheduleLayout();
    void stopScrollAnimation();
    int scrollTarget(int flat, ScrollPosition position) const;
    void moveCurrentRow(int flat);
    void activateRow(const IndexPath &indexPath);
    bool showContextMenu(const IndexPath &indexPath, const QPoint &viewportPoint, const QPoint &globalPoint);
    void placeFocusFrame();
    void placeRefreshControl();

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    qreal m_rowHeight = automaticDimension;
    qreal m_estimatedRowHeight = defaultEstimatedRowHeight;
    QColor m_separatorColor{0, 0, 0, 40};
    int m_maximumRowWidth = 0;
    ReusePool m_cellPool;
    ReusePool m_headerFooterPool;

    std::vector<int> m_sectionStarts;
    int m_rowCount = 0;
    std::vector<Row> m_rows;
    std::vector<qreal> m_offsets; // top of each row, plus the total at the end
    VisibleCells m_visible;
    // The first row in sight after the last layout pass: rows above it that
    // change height move the scroll position along.
    int m_lastFirstVisible = 0;
    int m_measuredWidth = -1;
    std::optional<IndexPath> m_selected;
    int m_current = -1; // running row
    QWidget *m_focusFrame = nullptr;
    std::optional<int> m_pressedRow;
    QPointer<QVariantAnimation> m_scrollAnimation;
    QPointer<RefreshControl> m_refreshControl;
    bool m_layoutScheduled = false;
    bool m_inLayout = false;
    bool m_dataLoaded = false;
    NotificationCenter::ObserverToken m_textSizeObserver;
};
