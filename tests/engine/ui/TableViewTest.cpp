// The table view: only visible cells exist, scrolling recycles them with the right indices and
// positions, cells of different heights, reloading, and taps that are not drags.
#include "engine/ui/TableView.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

// Serves as data source and delegate at once. Heights repeat through the list by modulo, so {50,
// 150, 100} gives cell 3 a height of 50; with no heights set, a cell is 100 high.
class ListSource : public TableViewDataSource, public TableViewDelegate {
public:
    Size tableCellSizeForIndex(TableView*, size_t idx) override {
        return {300, heights.empty() ? 100.0f : heights[idx % heights.size()]};
    }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t) override {
        // A recycled cell is taken first, and made counts only those created when there was none
        // to reuse. The index is not set here; the table has to do that.
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    size_t numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }

    size_t count = 100;
    std::vector<float> heights;
    int made = 0;
    std::vector<size_t> touched;
};

class TableViewTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = TableView::create(&source, {300, 350});
        table->setTableDelegate(&source);
        table->setPosition(0, 100);
        scene->addChild(table);
    }
    void TearDown() override {
        table.reset();
        UiTest::TearDown();
    }

    std::vector<size_t> usedIndices() const {
        std::vector<size_t> out;
        for (const auto& [idx, cell] : table->getCellsUsed())
            out.push_back(idx);
        return out;
    }
    // Every cell on view is a child of the container, knows its index and sits where that index goes.
    void expectCellsConsistent() const {
        for (const auto& [idx, cell] : table->getCellsUsed()) {
            EXPECT_EQ(cell->getIdx(), idx);
            EXPECT_EQ(cell->getParent(), table->getContainer());
            EXPECT_EQ(cell->getPosition(), table->offsetFromIndex(idx));
        }
        // Equal counts show that no recycled cell is left attached to the container.
        EXPECT_EQ(table->getContainer()->getChildrenCount(), table->getCellsUsed().size());
    }

    ListSource source;
    RefPtr<TableView> table;
};

TEST_F(TableViewTest, OnlyTheCellsOnViewExistAndTheFirstIsAtTheTop) {
    EXPECT_EQ(usedIndices(), (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(source.made, 4);
    // y counts up from the bottom, so in content 100 * 100 high the lower edge of cell 0 is at
    // 9900.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 100 * 99));
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
    expectCellsConsistent();
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndKeepsIndicesRight) {
    Vec2 top = table->getContentOffset();
    table->setContentOffset(top + Vec2(0, 150));
    EXPECT_EQ(usedIndices(), (std::vector<size_t>{1, 2, 3, 4})) << "view spans 150..500 from the top";
    expectCellsConsistent();
    // 9650 is the full 10000 less the view's 350. Steps of 37 stop the view at many places within
    // a cell; the last, 9622, shows cells 96 to 99.
    for (float y = 150; y <= 9650; y += 37) {
        table->setContentOffset(top + Vec2(0, y));
        expectCellsConsistent();
        // A span of 350 px can touch five cells of 100 at most, as from 70 to 420.
        ASSERT_LE(table->getCellsUsed().size(), 5u);
    }
    EXPECT_EQ(usedIndices().back(), 99u);
    EXPECT_LE(source.made, 6) << "cells are reused, not made for every index";
}

TEST_F(TableViewTest, CellsOfDifferentHeightsAreFoundByPosition) {
    // From the top the cells span 0..50, 50..200, 200..300 and 300..350, which just fills the
    // view. The table was filled with the old sizes, so it needs the reload.
    source.heights = {50, 150, 100};
    table->reloadData();
    EXPECT_EQ(usedIndices(), (std::vector<size_t>{0, 1, 2, 3}));
    Vec2 cell1 = table->offsetFromIndex(1);
    // offsetFromIndex gives the lower edge, so 1 and 149 px up are inside the 150 px cell and 151
    // is in cell 0 above it.
    EXPECT_EQ(table->indexFromOffset(cell1 + Vec2(10, 1)), 1u);
    EXPECT_EQ(table->indexFromOffset(cell1 + Vec2(10, 149)), 1u);
    EXPECT_EQ(table->indexFromOffset(cell1 + Vec2(10, 151)), 0u);
    expectCellsConsistent();
}

TEST_F(TableViewTest, ReloadDataAsksTheDataSourceAgain) {
    source.count = 2;
    table->reloadData();
    EXPECT_EQ(usedIndices(), (std::vector<size_t>{0, 1}));
    // Of the four cells made at the start, two are in use again and two wait in the queue.
    EXPECT_EQ(table->getQueuedCellCount(), 2u);
    source.count = 0;
    table->reloadData();
    EXPECT_TRUE(usedIndices().empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, ATapTouchesTheCellUnderTheFingerButADragDoesNot) {
    // The view spans y 100..450 in the world; cell 0 is its top 100 px, cell 2 the band 150..250.
    tap({100, 420});
    tap({100, 200});
    EXPECT_EQ(source.touched, (std::vector<size_t>{0, 2}));

    // 60 px makes this a drag, so lifting the finger reports no cell.
    down({100, 200});
    move({100, 260});
    up({100, 260});
    EXPECT_EQ(source.touched.size(), 2u);
}

} // namespace
} // namespace glimbo
