// Cell layout, recycling and taps of the table view.
#include "engine/ui/TableView.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace glimbo {

// Keeps just the cells that meet the view in the container and moves the others through a queue
// for reuse. reloadData() turns the data source's cell sizes into running start positions, and the
// lookups between index, point and position read that one array. A change of offset reaches
// didScroll(), where layOutCells() works out the range on view, recycles what left it and shows
// what entered it. The touch handlers follow one touched cell, which loses its highlight when the
// touch turns into a drag or the cell is recycled.
RefPtr<TableViewCell> TableViewCell::create() {
    return RefPtr<TableViewCell>(new TableViewCell());
}

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    RefPtr<TableView> table(new TableView(dataSource, viewSize));
    table->reloadData();
    return table;
}

TableView::TableView(TableViewDataSource* dataSource, Size viewSize)
    : ScrollView(viewSize), dataSource_(dataSource) {}

// The same object goes to the base class too, so scroll and cell callbacks arrive at one delegate.
void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    reloadData();
}

// Cells are recycled while the old positions still stand. Sizes 40, 60 and 50 then give positions
// 0, 40, 100, 150: one start per cell plus the total. Negative sizes count as zero, which keeps
// the array sorted for the binary search in indexAtDistance().
void TableView::reloadData() {
    while (!cellsUsed_.empty())
        recycle(cellsUsed_.begin()->first);
    positions_.clear();
    size_t count = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    positions_.reserve(count + 1);
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        positions_.push_back(total);
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        total += std::max(0.0f, isVerticalTable() ? size.height : size.width);
    }
    positions_.push_back(total);
    Size view = getViewSize();
    setContentSize(isVerticalTable() ? Size(view.width, total) : Size(total, view.height));
    bool topFirst = isVerticalTable() && fillOrder_ == VerticalFillOrder::TopDown;
    setContentOffset(topFirst ? minContainerOffset() : maxContainerOffset());
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
    auto found = cellsUsed_.find(idx);
    return found == cellsUsed_.end() ? nullptr : found->second.get();
}

// Takes the cell that has waited longest. The raw pointer stays valid because dequeued_ holds the
// cell after it left the queue; another call before showCell() clears it drops that hold on the
// earlier cell.
TableViewCell* TableView::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    dequeued_ = cellsFreed_.front();
    cellsFreed_.pop_front();
    return dequeued_.get();
}

void TableView::updateCellAtIndex(size_t idx) {
    if (idx >= numberOfCells() || !cellAtIndex(idx)) return;
    // Recycling first puts the old cell in the queue, so the data source can get that very cell
    // back when no other is waiting.
    recycle(idx);
    showCell(idx);
}

Vec2 TableView::offsetFromIndex(size_t idx) const {
    if (idx >= numberOfCells()) return {};
    if (!isVerticalTable()) return {positions_[idx], 0};
    if (fillOrder_ == VerticalFillOrder::BottomUp) return {0, positions_[idx]};
    // Top-down positions count from the top while container y grows upwards. With positions 0, 40,
    // 100, 150, cell 1 has its bottom edge at 150 - 100 = 50.
    return {0, positions_.back() - positions_[idx + 1]};
}

float TableView::axisDistance(Vec2 containerPoint) const {
    if (!isVerticalTable()) return containerPoint.x;
    return fillOrder_ == VerticalFillOrder::BottomUp ? containerPoint.y
                                                     : positions_.back() - containerPoint.y;
}

size_t TableView::indexAtDistance(float distance) const {
    if (numberOfCells() == 0 || distance < 0 || distance >= positions_.back())
        return TableViewCell::kInvalidIndex;
    // Finds the first start beyond the distance and steps back one. With 0, 40, 100, 150, distance
    // 40 gives cell 1, so a shared edge belongs to the later cell, and a cell of zero size is
    // passed over.
    auto after = std::upper_bound(positions_.begin(), positions_.end(), distance);
    return static_cast<size_t>(after - positions_.begin()) - 1;
}

size_t TableView::indexFromOffset(Vec2 containerPoint) const {
    if (positions_.empty()) return TableViewCell::kInvalidIndex;
    return indexAtDistance(axisDistance(containerPoint));
}

void TableView::recycle(size_t idx) {
    auto found = cellsUsed_.find(idx);
    if (found == cellsUsed_.end()) return;
    // This reference keeps the cell alive once the map entry is gone. The delegate hears of the
    // recycling before reset(), while the cell still knows its index.
    RefPtr<TableViewCell> cell = found->second;
    cellsUsed_.erase(found);
    if (touchedCell_ == cell) unhighlight();
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    cell->removeFromParent(false);
    cell->reset();
    cellsFreed_.push_back(cell);
}

void TableView::showCell(size_t idx) {
    RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
    // The returned RefPtr now holds the cell, so the dequeue hold can go.
    dequeued_.reset();
    if (!cell) {
        GLIMBO_WARN("TableView: the data source gave no cell for index %zu", idx);
        return;
    }
    cell->setIdx(idx);
    cell->setPosition(offsetFromIndex(idx));
    // A cell already in the container is just moved; one from elsewhere is detached before it is
    // added.
    if (cell->getParent() != getContainer()) {
        cell->removeFromParent(false);
        getContainer()->addChild(cell);
    }
    cellsUsed_[idx] = cell;
}

void TableView::layOutCells() {
    size_t count = numberOfCells();
    if (count == 0 || !dataSource_) return;
    Node* container = getContainer();
    Vec2 offset = getContentOffset();
    Size view = getViewSize();
    float sx = container->getScaleX() != 0 ? container->getScaleX() : 1;
    float sy = container->getScaleY() != 0 ? container->getScaleY() : 1;
    // The part of the container on view, as distances along the axis from the first cell's edge.
    Vec2 low(-offset.x / sx, -offset.y / sy);
    Vec2 high = low + Vec2(view.width / sx, view.height / sy);
    // For a view 100 high at the top of 150 of content, the offset is -50, so y runs from 50 to
    // 150 and the top-down distances are 100 and 0. They are swapped, and cells 0 and 1 of the 40,
    // 60, 50 example are on view.
    float a = axisDistance(low), b = axisDistance(high);
    if (a > b) std::swap(a, b);
    float total = positions_.back();
    size_t first = TableViewCell::kInvalidIndex, last = TableViewCell::kInvalidIndex;
    if (b > 0 && a < total) {
        // A cell that only touches the view's edge is not on view.
        constexpr float kEdge = 1e-3f;
        first = indexAtDistance(std::max(0.0f, a));
        last = indexAtDistance(std::min(total, b) - kEdge);
        if (last == TableViewCell::kInvalidIndex || last < first) last = first;
    }
    // Indices are gathered first because recycle() erases from the map this loop walks. Recycling
    // before showing also lets the new cells reuse the old ones.
    std::vector<size_t> gone;
    for (const auto& [idx, cell] : cellsUsed_)
        if (first == TableViewCell::kInvalidIndex || idx < first || idx > last) gone.push_back(idx);
    for (size_t idx : gone)
        recycle(idx);
    if (first == TableViewCell::kInvalidIndex) return;
    for (size_t idx = first; idx <= last; ++idx)
        if (!cellAtIndex(idx)) showCell(idx);
}

void TableView::didScroll() {
    layOutCells();
    ScrollView::didScroll();
}

void TableView::unhighlight() {
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    size_t idx = indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
    // A touch beside the cells is still claimed, so it can scroll the table.
    touchedCell_ = idx == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(idx);
    if (touchedCell_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touchedCell_);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    if (touchedCell_ && isDragging()) unhighlight();
}

void TableView::onTouchEnded(Touch* touch) {
    // The base class runs last, since this test needs the touch and drag state it is about to end.
    // A tap counts when the finger lifts over the cell it began on.
    if (touch == activeTouch() && touchedCell_ && !isDragging() && isTouchInside(touch->getLocation())) {
        RefPtr<TableViewCell> cell = touchedCell_;
        unhighlight();
        size_t idx = indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
        if (idx == cell->getIdx() && tableDelegate_) tableDelegate_->tableCellTouched(this, cell);
    } else if (touch == activeTouch()) {
        unhighlight();
    }
    ScrollView::onTouchEnded(touch);
}

void TableView::onTouchCancelled(Touch* touch) {
    if (touch == activeTouch()) unhighlight();
    ScrollView::onTouchCancelled(touch);
}

} // namespace glimbo
