// A list on a scroll view whose cells come from a data source and are recycled as they scroll by.
//
// Only the cells that intersect the view exist as children of the container; a cell that scrolls
// out is taken off and queued, and the data source's tableCellAtIndex is expected to reuse one with
// dequeueCell() before making a new one. Cells may differ in size along the scrolling axis. With the
// top-down fill order (the default) cell 0 is at the top of a vertical table; a horizontal table
// runs left to right. A tap is a touch that began and ended on a cell without becoming a drag.
#pragma once

#include "engine/ui/ScrollView.h"

#include <deque>
#include <map>
#include <vector>

namespace glimbo {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr size_t kInvalidIndex = static_cast<size_t>(-1);
    static RefPtr<TableViewCell> create();

    size_t getIdx() const { return idx_; }
    void setIdx(size_t idx) { idx_ = idx; }
    // Forgets the index (the cell is back in the queue).
    void reset() { idx_ = kInvalidIndex; }

protected:
    TableViewCell() = default;

private:
    size_t idx_ = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of every cell, when they are all alike.
    virtual Size cellSizeForTable(TableView*) { return {}; }
    virtual Size tableCellSizeForIndex(TableView* table, size_t) { return cellSizeForTable(table); }
    // A RefPtr, so that a freshly made cell survives the trip back to the table.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) = 0;
    virtual size_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    // The cell is leaving the view and going back to the queue.
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // The data source is not held; it must outlive the table (it is usually the layer holding it).
    static RefPtr<TableView> create(TableViewDataSource* dataSource, Size viewSize);

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also receives scrollViewDidScroll.
    void setTableDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and shows the first cells.
    void reloadData();
    // Null when the index is not on view.
    TableViewCell* cellAtIndex(size_t idx) const;
    // Asks the data source for that cell again (if it is on view).
    void updateCellAtIndex(size_t idx);
    // A queued cell for reuse, or null.
    TableViewCell* dequeueCell();

    size_t numberOfCells() const { return positions_.empty() ? 0 : positions_.size() - 1; }
    // The cells on view, by index.
    const std::map<size_t, RefPtr<TableViewCell>>& getCellsUsed() const { return cellsUsed_; }
    size_t getQueuedCellCount() const { return cellsFreed_.size(); }
    // Where a cell's bottom-left corner sits in the container.
    Vec2 offsetFromIndex(size_t idx) const;
    // The cell index under a point in the container's space, or kInvalidIndex.
    size_t indexFromOffset(Vec2 containerPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    TableView(TableViewDataSource* dataSource, Size viewSize);
    void didScroll() override;

private:
    bool isVerticalTable() const { return getDirection() != ScrollDirection::Horizontal; }
    // The position along the scrolling axis counted from the first cell's edge.
    float axisDistance(Vec2 containerPoint) const;
    size_t indexAtDistance(float distance) const;
    void recycle(size_t idx);
    void showCell(size_t idx);
    void layOutCells();
    void unhighlight();

    TableViewDataSource* dataSource_;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    std::vector<float> positions_; // where each cell starts along the axis; the last entry is the total
    std::map<size_t, RefPtr<TableViewCell>> cellsUsed_;
    std::deque<RefPtr<TableViewCell>> cellsFreed_;
    RefPtr<TableViewCell> touchedCell_;
    RefPtr<TableViewCell> dequeued_; // held until the data source hands it back
};

} // namespace glimbo
