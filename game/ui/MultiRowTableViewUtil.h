// The scrolling list of the shops: a vertical scroll view laid out as a table of equal cells in rows
// of one or more columns.
//
// As many columns as whole cells fit across the view (at least one, so a cell wider than the view
// still gets a column of its own), each cell centred in its column's slot. Cell 0 sits at the bottom
// left and the rows fill upwards, but a new table shows the top of its content first: a screen that
// lists from the top counts its rows down from the last one. Only the cells on view (and at most one
// more row) exist; a cell that scrolls out goes to a queue, and the data source reuses one with
// dequeueCell() before it makes a new one. A cell keeps the z-order its data source gives it.
//
// Touches: the cell under the finger is highlighted when a touch begins inside the view, and reported
// as touched when it ends, also after small moves of the finger; a drag of more than 90 px that
// scrolls the table takes the highlight away, so it reports nothing. With touch-move off the finger
// neither scrolls the table nor loses the highlight.
//
// Every live table is registered with the TableViewManager, so it reloads when the game comes back
// to the foreground.
#pragma once

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "game/app/TableViewManager.h"

#include <deque>
#include <map>
#include <vector>

namespace glimbo {

class MultiRowTableViewUtil;

class TableViewDataSourceUtil {
public:
    virtual ~TableViewDataSourceUtil() = default;
    // The size of every cell.
    virtual Size cellSizeForTable(MultiRowTableViewUtil* table) = 0;
    // Asks table->dequeueCell() first and makes a new cell only when there is none.
    virtual RefPtr<TableViewCell> tableCellAtIndex(MultiRowTableViewUtil* table, size_t index) = 0;
    virtual size_t numberOfCellsInTableView(MultiRowTableViewUtil* table) = 0;
};

class TableViewDelegateUtil {
public:
    virtual ~TableViewDelegateUtil() = default;
    // Before the table lays out the cells of a new offset.
    virtual void scrollViewDidScroll(MultiRowTableViewUtil*) {}
    virtual void tableCellTouched(MultiRowTableViewUtil* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(MultiRowTableViewUtil*, TableViewCell*) {}
    virtual void tableCellUnhighlight(MultiRowTableViewUtil*, TableViewCell*) {}
    // The cell leaves the view for the queue.
    virtual void tableCellWillRecycle(MultiRowTableViewUtil*, TableViewCell*) {}
};

class MultiRowTableViewUtil : public ScrollView, public ReloadableTable {
public:
    // How far the finger may travel from where it began before a drag takes the highlight away.
    static constexpr float kTapSlop = 90;

    // The data source is not held: it must outlive the table (it is usually the screen holding it).
    // The caller sets the delegate, the touch priority and the position.
    static RefPtr<MultiRowTableViewUtil> create(TableViewDataSourceUtil* dataSource, Size viewSize,
                                                Node* container = nullptr);
    ~MultiRowTableViewUtil() override;

    void setDelegate(TableViewDelegateUtil* delegate) { delegate_ = delegate; }
    TableViewDelegateUtil* getDelegate() const { return delegate_; }
    // Bottom-up by default. Top-down does not move the cells: it only shifts the points where the
    // visible range and the touched cell are looked up by one view height less one cell.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setEnableTouchMove(bool enabled) { touchMoveEnabled_ = enabled; }
    bool isTouchMoveEnabled() const { return touchMoveEnabled_; }

    // Recycles every cell, asks the data source again and lays out the cells on view.
    void reloadData() override;
    // The oldest queued cell, out of the queue, or null.
    RefPtr<TableViewCell> dequeueCell();
    // The cell of that index when it is on view, or null.
    TableViewCell* cellAtIndex(size_t index) const;
    // Asks the data source for that cell again and places it (recycling the one shown before).
    void updateCellAtIndex(size_t index);
    // The cells on view, by index.
    std::vector<TableViewCell*> getDisplayedCell() const;
    // Scrolls at once so that the cell's place is at the view's origin, then reloads.
    void goToIndex(size_t index);

    size_t getColumnCount() const { return columns_; }
    size_t getQueuedCellCount() const { return cellsFreed_.size(); }
    // Where a cell's bottom-left corner sits in the container.
    Vec2 placeOfIndex(size_t index) const;
    // Where the current touch began, in world coordinates.
    Vec2 getTouchBeganPoint() const { return touchBegan_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    MultiRowTableViewUtil(TableViewDataSourceUtil* dataSource, Size viewSize);
    void didScroll() override;

private:
    // The cell index at a point of the container, negative or past the end where there is none.
    // Within a row, a point in the margin left of the first slot counts for the row's first cell (a
    // touch); otherwise it counts for the cell before it, as the visible range wants.
    long long indexAtPoint(Vec2 point, bool withinRow) const;
    void updateContentSize();
    void layOutVisibleCells();
    void recycle(size_t index);
    void dropHighlight();
    Vec2 containerScale() const;

    TableViewDataSourceUtil* dataSource_;
    TableViewDelegateUtil* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    size_t cellCount_ = 0;
    Size cellSize_;
    size_t columns_ = 1;
    float slotWidth_ = 0;
    bool offsetPlaced_ = false; // the top of the content has been shown once
    std::map<size_t, RefPtr<TableViewCell>> cellsUsed_;
    std::deque<RefPtr<TableViewCell>> cellsFreed_;
    RefPtr<TableViewCell> highlighted_;
    Vec2 touchBegan_;
    bool touchMoveEnabled_ = true;
};

} // namespace glimbo
