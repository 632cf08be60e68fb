// Layout, the visible range, recycling and the touch rules of the multi-column table.
#include "game/ui/MultiRowTableViewUtil.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

RefPtr<MultiRowTableViewUtil> MultiRowTableViewUtil::create(TableViewDataSourceUtil* dataSource,
                                                            Size viewSize, Node* container) {
    RefPtr<MultiRowTableViewUtil> table(new MultiRowTableViewUtil(dataSource, viewSize));
    // The container goes in before the sizing, which divides the view by the container's scale.
    if (container) table->setContainer(container);
    table->updateContentSize();
    return table;
}

MultiRowTableViewUtil::MultiRowTableViewUtil(TableViewDataSourceUtil* dataSource, Size viewSize)
    : ScrollView(viewSize), dataSource_(dataSource) {
    setDirection(ScrollDirection::Vertical);
    TableViewManager::getIns()->push(this);
}

MultiRowTableViewUtil::~MultiRowTableViewUtil() {
    if (TableViewManager* tables = Singleton<TableViewManager>::find()) tables->remove(this);
}

void MultiRowTableViewUtil::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    // With no cells out there is nothing to lay out again, and the new order simply applies from
    // the next layout.
    if (!cellsUsed_.empty()) reloadData();
}

Vec2 MultiRowTableViewUtil::containerScale() const {
    Node* container = getContainer();
    // These values are used as divisors, so a scale of 0 counts as 1.
    return {container->getScaleX() != 0 ? container->getScaleX() : 1,
            container->getScaleY() != 0 ? container->getScaleY() : 1};
}

void MultiRowTableViewUtil::updateContentSize() {
    cellCount_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    cellSize_ = dataSource_ ? dataSource_->cellSizeForTable(this) : Size();
    if (cellCount_ > 0 && (cellSize_.width <= 0 || cellSize_.height <= 0)) {
        GLIMBO_WARN("table: cells of %.0f x %.0f cannot be laid out; the table stays empty", cellSize_.width,
                    cellSize_.height);
        // indexAtPoint() divides by the cell height and the slot width. With a count of 0, the
        // layout and the touch lookup never call it.
        cellCount_ = 0;
    }
    // Sizes here are in the container's units. For example, a view of 640 at scale 1 with ten
    // cells of 200 x 150 gives 3 columns, 4 rows, a content of 640 x 600 and slots of about 213.3.
    float viewWidth = getViewSize().width / containerScale().x;
    // At least one column: a cell wider than the view gets a column of its own rather than none.
    columns_ =
        cellSize_.width > 0 ? std::max<size_t>(1, static_cast<size_t>(viewWidth / cellSize_.width)) : 1;
    // Rounds up, so a part-filled last row counts: (10 + 2) / 3 = 4.
    size_t rows = (cellCount_ + columns_ - 1) / columns_;
    Size content(std::max(viewWidth, static_cast<float>(columns_) * cellSize_.width),
                 static_cast<float>(rows) * cellSize_.height);
    slotWidth_ = content.width / static_cast<float>(columns_);
    setContentSize(content);
    // Done only the first time, so that a later reload does not throw the player back to the top.
    if (!offsetPlaced_) {
        offsetPlaced_ = true;
        setContentOffset({0, minContainerOffset().y}); // the top of the content in view
    }
}

Vec2 MultiRowTableViewUtil::placeOfIndex(size_t index) const {
    // With 3 columns, slots of 213.3 and cells of 200 x 150, index 4 is column 1, row 1: x is
    // 213.3 + 6.7 = 220 and y is 150.
    size_t column = index % columns_, row = index / columns_;
    return {static_cast<float>(column) * slotWidth_ + (slotWidth_ - cellSize_.width) / 2,
            static_cast<float>(row) * cellSize_.height};
}

long long MultiRowTableViewUtil::indexAtPoint(Vec2 point, bool withinRow) const {
    // floor keeps points below or left of the cells negative, where a bare cast would round them
    // to row or column 0. In that same layout, a point at (3, 160) is column -1 of row 1: index 2
    // as it stands, or 3 when kept within the row.
    auto row = static_cast<long long>(std::floor(point.y / cellSize_.height));
    auto column =
        static_cast<long long>(std::floor((point.x - (slotWidth_ - cellSize_.width) / 2) / slotWidth_));
    auto columns = static_cast<long long>(columns_);
    if (withinRow) column = std::clamp(column, 0LL, columns - 1);
    return row * columns + column;
}

void MultiRowTableViewUtil::reloadData() {
    // Every cell goes to the queue before the layout, so the data source can reuse them all.
    // recycle() erases the entry, which is why the loop takes the first one afresh each time.
    while (!cellsUsed_.empty())
        recycle(cellsUsed_.begin()->first);
    updateContentSize();
    if (cellCount_ > 0) layOutVisibleCells();
}

RefPtr<TableViewCell> MultiRowTableViewUtil::dequeueCell() {
    if (cellsFreed_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = cellsFreed_.front();
    cellsFreed_.pop_front();
    return cell;
}

TableViewCell* MultiRowTableViewUtil::cellAtIndex(size_t index) const {
    auto found = cellsUsed_.find(index);
    return found == cellsUsed_.end() ? nullptr : found->second.get();
}

std::vector<TableViewCell*> MultiRowTableViewUtil::getDisplayedCell() const {
    std::vector<TableViewCell*> cells;
    // The map is ordered by index, so the list runs in ascending order.
    for (const auto& [index, cell] : cellsUsed_)
        cells.push_back(cell.get());
    return cells;
}

void MultiRowTableViewUtil::updateCellAtIndex(size_t index) {
    if (index >= cellCount_) return;
    // Recycled before the data source is asked, so the old cell is already in the queue for it to
    // reuse.
    recycle(index);
    RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, index);
    if (!cell) {
        GLIMBO_WARN("table: the data source gave no cell for index %zu", index);
        // The index stays without a cell, so the next layout that has it in range asks again.
        return;
    }
    cell->setIdx(index);
    cell->setPosition(placeOfIndex(index));
    // Detaches a cell that still has a parent before it is added here; false is the same argument
    // recycle() uses.
    cell->removeFromParent(false);
    getContainer()->addChild(cell, cell->getLocalZOrder());
    cellsUsed_[index] = cell;
}

void MultiRowTableViewUtil::goToIndex(size_t index) {
    Vec2 scale = containerScale();
    Vec2 place = placeOfIndex(index);
    // The place is in container units and the offset in the view's, so a y of 150 at a scale of 2
    // becomes an offset of -300.
    setContentOffset({-place.x * scale.x, -place.y * scale.y});
    reloadData();
}

void MultiRowTableViewUtil::recycle(size_t index) {
    auto found = cellsUsed_.find(index);
    if (found == cellsUsed_.end()) return;
    // This reference keeps the cell alive once the map lets go of it.
    RefPtr<TableViewCell> cell = found->second;
    cellsUsed_.erase(found);
    // The delegate hears the unhighlight first, then the recycling, and both before reset() is
    // called on the cell.
    if (highlighted_ == cell) dropHighlight();
    if (delegate_) delegate_->tableCellWillRecycle(this, cell);
    cellsFreed_.push_back(cell);
    cell->reset();
    cell->removeFromParent(false);
}

void MultiRowTableViewUtil::didScroll() {
    if (cellCount_ > 0) layOutVisibleCells();
    ScrollView::didScroll();
}

void MultiRowTableViewUtil::layOutVisibleCells() {
    // This also runs on a reload, not only when the offset has changed.
    if (delegate_) delegate_->scrollViewDidScroll(this);
    Vec2 scale = containerScale();
    Size view = getViewSize();
    float viewHeight = view.height / scale.y;
    bool topDown = fillOrder_ == VerticalFillOrder::TopDown;
    // The view's bottom-left and top-right corners in the container.
    Vec2 point(-getContentOffset().x / scale.x, -getContentOffset().y / scale.y);
    if (topDown) point.y += viewHeight - cellSize_.height;
    // In a layout of 3 columns, slots of 213.3 and ten cells of 200 x 150, take a 640 x 400 view
    // at offset y -200, filled bottom-up. The lower corner (0, 200) is row 1, column -1, so index
    // 2; the upper corner (640, 600) is row 4, column 2, so index 14. Cells 2 to 9 are then shown,
    // cell 2 being one more than needed.
    long long start = indexAtPoint(point, false);
    point.y += topDown ? -viewHeight : viewHeight;
    point.x += view.width / scale.x;
    long long end = indexAtPoint(point, false);
    // Top-down looks up the higher point first, which gives the larger index.
    if (start > end) std::swap(start, end);

    // Cells out of range are recycled before new ones are asked for, so the queue can supply them.
    // As the map is ordered, only its two ends need checking.
    while (!cellsUsed_.empty() && static_cast<long long>(cellsUsed_.begin()->first) < start)
        recycle(cellsUsed_.begin()->first);
    while (!cellsUsed_.empty() && static_cast<long long>(cellsUsed_.rbegin()->first) > end)
        recycle(cellsUsed_.rbegin()->first);
    // The range may run past the list at both ends: at offset 0 it starts at -1, and the upper
    // corner can lie above the last row.
    auto last = std::min(end, static_cast<long long>(cellCount_) - 1);
    for (long long index = std::max(start, 0LL); index <= last; ++index)
        if (!cellAtIndex(static_cast<size_t>(index))) updateCellAtIndex(static_cast<size_t>(index));
}

void MultiRowTableViewUtil::dropHighlight() {
    // The member is emptied before the delegate is called, so a call back into the table finds no
    // highlight and the cell is reported once.
    RefPtr<TableViewCell> cell = std::move(highlighted_);
    if (cell && delegate_) delegate_->tableCellUnhighlight(this, cell);
}

bool MultiRowTableViewUtil::onTouchBegan(Touch* touch) {
    if (!isVisible()) return false;
    touchBegan_ = touch->getLocation();
    if (!ScrollView::onTouchBegan(touch)) return false;
    Rect view = getViewRect();
    // A touch exactly on the border may scroll the table but highlights no cell.
    bool strictlyInside = touchBegan_.x > view.minX() && touchBegan_.x < view.maxX() &&
                          touchBegan_.y > view.minY() && touchBegan_.y < view.maxY();
    if (strictlyInside && cellCount_ > 0) {
        Vec2 point = getContainer()->convertToNodeSpace(touchBegan_);
        if (fillOrder_ == VerticalFillOrder::TopDown) point.y -= cellSize_.height;
        // An index past the last cell needs no test here, since cellAtIndex() finds nothing for
        // it.
        long long index = point.y >= 0 ? indexAtPoint(point, true) : -1;
        highlighted_ = index >= 0 ? cellAtIndex(static_cast<size_t>(index)) : nullptr;
        if (highlighted_ && delegate_) delegate_->tableCellHighlight(this, highlighted_);
    }
    return true;
}

void MultiRowTableViewUtil::onTouchMoved(Touch* touch) {
    if (!touchMoveEnabled_) return;
    ScrollView::onTouchMoved(touch);
    // All three must hold, so a finger that trembles, or travels exactly 90, still ends as a tap.
    if (highlighted_ && isDragging() && touch->getLocation().distance(touchBegan_) > kTapSlop)
        dropHighlight();
}

void MultiRowTableViewUtil::onTouchEnded(Touch* touch) {
    RefPtr<MultiRowTableViewUtil> self(this); // the delegate may take the table off the screen
    if (RefPtr<TableViewCell> cell = highlighted_) {
        // The highlight ends before the touch is reported, and the local reference keeps the cell
        // alive for the second call. Visibility is read after the first call, which may have
        // hidden the table.
        dropHighlight();
        if (isVisible() && delegate_) delegate_->tableCellTouched(this, cell);
    }
    ScrollView::onTouchEnded(touch);
}

void MultiRowTableViewUtil::onTouchCancelled(Touch* touch) {
    ScrollView::onTouchCancelled(touch);
    // Takes the highlight away without reporting the cell as touched.
    dropHighlight();
}

} // namespace glimbo
