// The multi-column table: where its cells go for a cell size and a view, which cells a new table
// shows, the recycling that keeps the cells alive to what is on view, the tap and drag rules of its
// touches, and what it draws (clipped to its view).
#include "tests/game/ui/UiTestFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "game/app/TableViewManager.h"
#include "game/ui/MultiRowTableViewUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace glimbo::testing {
namespace {

// A data source of coloured cells that counts what the table asks and tells.
struct Cells : TableViewDataSourceUtil, TableViewDelegateUtil {
    Size cellSize{300, 100};
    size_t count = 7;
    int made = 0;
    std::vector<size_t> touched, highlighted, unhighlighted;
    std::map<size_t, int> recycled; // index -> times

    Size cellSizeForTable(MultiRowTableViewUtil*) override { return cellSize; }
    size_t numberOfCellsInTableView(MultiRowTableViewUtil*) override { return count; }
    RefPtr<TableViewCell> tableCellAtIndex(MultiRowTableViewUtil* table, size_t index) override {
        // A recycled cell is used first and a new one made only when none is waiting, so made
        // shows how many cells the table really needs.
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        // A reused cell still carries the colour layer of its former index, and without this the
        // layers would pile up.
        cell->removeAllChildren();
        cell->setContentSize(cellSize);
        // The red part tells the indices apart in steps of 20, from 40 up to 220, and repeats
        // every 10 cells: cell 7 gets 180. Green stays at 200 in every cell, which is how the
        // drawing test recognises one.
        auto shade = static_cast<uint8_t>(40 + (index * 20) % 200);
        cell->addChild(LayerColor::create({shade, 200, 80, 255}, cellSize.width, cellSize.height));
        return cell;
    }
    void tableCellTouched(MultiRowTableViewUtil*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    void tableCellHighlight(MultiRowTableViewUtil*, TableViewCell* cell) override {
        highlighted.push_back(cell->getIdx());
    }
    void tableCellUnhighlight(MultiRowTableViewUtil*, TableViewCell* cell) override {
        unhighlighted.push_back(cell->getIdx());
    }
    void tableCellWillRecycle(MultiRowTableViewUtil*, TableViewCell* cell) override {
        // The cell must still know its index at this point, because the count is kept per index.
        ++recycled[cell->getIdx()];
    }
};

class MultiRowTableViewUtilTest : public UiTest {
protected:
    // A table of `cells` with its view's bottom-left corner at `at` on the screen.
    MultiRowTableViewUtil* makeTable(Size view, Vec2 at = {0, 0}) {
        table_ = MultiRowTableViewUtil::create(&cells_, view);
        table_->setDelegate(&cells_);
        table_->setPosition(at);
        scene_->addChild(table_);
        return table_.get();
    }
    std::set<size_t> shown() const {
        std::set<size_t> indices;
        for (TableViewCell* cell : table_->getDisplayedCell())
            indices.insert(cell->getIdx());
        return indices;
    }
    // The cells whose whole rectangle lies inside the view.
    std::set<size_t> fullyShown() const {
        std::set<size_t> indices;
        Rect view = table_->getViewRect();
        for (TableViewCell* cell : table_->getDisplayedCell()) {
            // The cell's box is taken to world space to compare it with the view's rectangle. Only
            // the bottom and top edges are checked, with 0.01 px of slack for float rounding.
            Rect box = cell->getNodeToWorldTransform().applyToRect(Rect(Vec2(), cell->getContentSize()));
            if (box.minY() >= view.minY() - 0.01f && box.maxY() <= view.maxY() + 0.01f)
                indices.insert(cell->getIdx());
        }
        return indices;
    }
    // A finger down at `from`, moved in steps of 10 px to `to`, a frame apart, then lifted.
    static void drag(Vec2 from, Vec2 to) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        RefPtr<Touch> finger = makeRef<Touch>(1, from);
        touches->touchBegan(finger);
        // The added 1 keeps the count above zero, so a drag of no distance still sends one move
        // and divides safely. The steps come out a little under 10 px: 100 px is split into 11.
        int steps = static_cast<int>(from.distance(to) / 10) + 1;
        for (int i = 1; i <= steps; ++i) {
            finger->moveTo(Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            touches->touchMoved(finger);
            frames(1);
        }
        touches->touchEnded(finger);
    }

    Cells cells_;
    RefPtr<MultiRowTableViewUtil> table_;
};

TEST_F(MultiRowTableViewUtilTest, CellsAreCentredInAsManyColumnsAsFitAndRowsFillUpwards) {
    // Columns are the view's width over the cell's, rounded down but at least 1. For 300 px cells
    // in 720 px that is 2 slots of 360 with a margin of 30 on each side, so x is 30 or 390. Cell 5
    // is in row 2, column 1, at (390, 200). A cell wider than the view starts at 0, not at a
    // negative margin.
    const struct {
        const char* name;
        Size cell;
        size_t count;
        size_t columns;
        std::vector<std::pair<size_t, Vec2>> places; // cell -> its bottom-left corner
    } cases[] = {
        {"two columns of 360 slots, cell 6 alone in the top row",
         {300, 100},
         7,
         2,
         {{0, {30, 0}}, {1, {390, 0}}, {2, {30, 100}}, {5, {390, 200}}, {6, {30, 300}}}},
        {"three columns, no margin",
         {240, 50},
         4,
         3,
         {{0, {0, 0}}, {1, {240, 0}}, {2, {480, 0}}, {3, {0, 50}}}},
        {"a row as wide as the view", {720, 300}, 3, 1, {{0, {0, 0}}, {2, {0, 600}}}},
        {"a cell wider than the view still gets one column", {800, 120}, 3, 1, {{0, {0, 0}}, {2, {0, 240}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cells_.cellSize = c.cell;
        cells_.count = c.count;
        // At 1000 px the view is taller than the content of every case, at most 900, so each
        // listed cell is live and cellAtIndex() finds it.
        MultiRowTableViewUtil* table = makeTable({720, 1000});
        EXPECT_EQ(table->getColumnCount(), c.columns);
        for (const auto& [index, place] : c.places) {
            EXPECT_EQ(table->placeOfIndex(index), place) << "cell " << index;
            TableViewCell* cell = table->cellAtIndex(index);
            ASSERT_NE(cell, nullptr) << "cell " << index << " is on view";
            EXPECT_EQ(cell->getPosition(), place) << "cell " << index;
        }
        // Rounds up, so a partly filled row counts in full: 7 cells in 2 columns make 4 rows. The
        // container is never narrower than the view but grows to 800 for the oversized cell.
        size_t rows = (c.count + c.columns - 1) / c.columns;
        EXPECT_EQ(table->getContainer()->getContentSize(),
                  Size(std::max(720.0f, static_cast<float>(c.columns) * c.cell.width),
                       static_cast<float>(rows) * c.cell.height));
        table_->removeFromParent();
    }
}

TEST_F(MultiRowTableViewUtilTest, ANewTableShowsTheTopOfItsContentUntilScrolled) {
    // 8 rows of 160 make 1280 px in a view of 1060, so at the top of the list the lowest 220 px
    // are hidden. That covers cell 0 and the lower 60 px of cell 1, and cell 2 at 320 is the first
    // one whole.
    cells_.cellSize = {720, 160};
    cells_.count = 8;
    makeTable({720, 1060});
    EXPECT_EQ(fullyShown(), (std::set<size_t>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(shown(), (std::set<size_t>{1, 2, 3, 4, 5, 6, 7})) << "cell 1 peeks in at the bottom";
    // Half a second without a touch must not move the list away from where it started.
    frames(30);
    EXPECT_EQ(fullyShown(), (std::set<size_t>{2, 3, 4, 5, 6, 7}));
}

TEST_F(MultiRowTableViewUtilTest, ScrollingRecyclesCellsSoOnlyWhatIsOnViewLives) {
    cells_.cellSize = {300, 150};
    cells_.count = 200;
    makeTable({720, 900});
    // 6 rows fill the view exactly and a seventh shows while the list stands between rows. The
    // checks allow one row more, which makes 8 rows or 16 cells.
    size_t rowsOnView = 900 / 150 + 1;
    for (int swipe = 0; swipe < 6; ++swipe) {
        drag({360, 200}, {360, 800}); // the content moves up: the lower rows come into view
        frames(20);
        EXPECT_LE(table_->getDisplayedCell().size(), (rowsOnView + 1) * 2);
    }
    // The list has 100 rows and starts at its top end, with cells from about 188 to 199 on view. A
    // lowest index under 180 means that whole rows really were recycled, without which the limit
    // on made would prove little.
    EXPECT_LT(*shown().begin(), 180u) << "the swipes scrolled far down the list";
    EXPECT_LE(cells_.made, static_cast<int>((rowsOnView + 1) * 2)) << "cells are reused, not made anew";
}

TEST_F(MultiRowTableViewUtilTest, ATapReportsItsCellEvenAfterASmallMoveButADragReportsNothing) {
    cells_.cellSize = {720, 160};
    cells_.count = 8;
    MultiRowTableViewUtil* table = makeTable({720, 1060});
    // On screen the view runs from y 0 to 1060, its top showing cell 7 from 900 to 1060.
    const struct {
        const char* name;
        bool touchMove;
        float travel;
        bool reported;
        bool scrolled;
    } cases[] = {
        {"a tap", true, 0, true, false},
        {"a move of 50 px", true, 50, true, true},
        {"a drag of 100 px", true, 100, false, true},
        {"a drag of 100 px with touch-move off", false, 100, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->setEnableTouchMove(c.touchMove);
        // Puts the list back to its top end before each case. The smallest offset is the view's
        // height less the content's, 1060 - 1280 = -220, which places cell 7 under the starting
        // point at y = 980.
        table->setContentOffset({0, table->minContainerOffset().y});
        frames(1);
        cells_.touched.clear();
        cells_.highlighted.clear();
        Vec2 before = table->getContentOffset();
        drag({360, 980}, {360, 980 - c.travel}); // down: the top of the list bounces
        // Compared straight after the lift, before any frame lets the bounce carry the list back.
        bool scrolled = !(table->getContentOffset() == before);
        EXPECT_EQ(cells_.highlighted, std::vector<size_t>{7});
        // The finger ends at y = 880 in the 100 px cases, below cell 7, so the case with
        // touch-move off also shows that the cell first touched is the one reported.
        EXPECT_EQ(cells_.touched, c.reported ? std::vector<size_t>{7} : std::vector<size_t>{});
        EXPECT_EQ(cells_.unhighlighted.back(), 7u) << "the highlight always goes";
        EXPECT_EQ(scrolled, c.scrolled);
        frames(30); // the bounce settles
    }
}

TEST_F(MultiRowTableViewUtilTest, ATouchOutsideTheViewOrOnTheTableHiddenReportsNothing) {
    cells_.cellSize = {720, 160};
    cells_.count = 3;
    MultiRowTableViewUtil* table = makeTable({720, 480}, {0, 200});
    tap({360, 100});  // under the view
    tap({360, 1200}); // over it
    // The point tapped next lies within cell 2, so being hidden is the only reason left for the
    // silence. The same tap reports the cell once the table is visible again.
    table->setVisible(false);
    tap({360, 600});
    EXPECT_TRUE(cells_.touched.empty());
    table->setVisible(true);
    tap({360, 600}); // the list is short, so it sits at the top of the view: cell 2 from 520 to 680
    EXPECT_EQ(cells_.touched, std::vector<size_t>{2});
}

TEST_F(MultiRowTableViewUtilTest, ReloadingOffersEveryShownCellForRecyclingOnceAndReusesThem) {
    // 12 cells of the default 300 by 100 fill 6 rows, 600 px in a view of 700, so every cell is
    // shown before the reload.
    cells_.count = 12;
    MultiRowTableViewUtil* table = makeTable({720, 700});
    std::set<size_t> before = shown();
    int made = cells_.made;
    table->reloadData();
    std::map<size_t, int> expected;
    for (size_t index : before)
        expected[index] = 1;
    // Each shown cell is handed over exactly once. A missing entry would mean a cell dropped
    // without notice, and a 2 would mean one given up twice.
    EXPECT_EQ(cells_.recycled, expected);
    EXPECT_EQ(shown(), before);
    // This works because the old cells are put aside before the new ones are asked for. The other
    // way round, the data source would find none waiting and make 12 more.
    EXPECT_EQ(cells_.made, made) << "the recycled cells came back";

    cells_.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getDisplayedCell().empty());
}

TEST_F(MultiRowTableViewUtilTest, TopDownOrderMovesNoCellButLooksTheTouchUpOneRowLower) {
    cells_.cellSize = {720, 160};
    cells_.count = 8;
    MultiRowTableViewUtil* table = makeTable({720, 400}); // cells 5 to 7 on view, 7 from 240 to 400
    std::set<size_t> before = shown();
    table->setVerticalFillOrder(VerticalFillOrder::TopDown);
    // The map has one entry per index, so equal sizes mean that every shown cell was offered for
    // recycling by the change of order alone.
    EXPECT_EQ(cells_.recycled.size(), before.size()) << "a changed order reloads";
    EXPECT_EQ(shown(), before);
    // Row 7 stays at 7 * 160 = 1120, as in bottom-up order. Only the lookup differs: the tap at
    // 320 lies on cell 7, drawn from 240 to 400, yet gives 6.
    EXPECT_EQ(table->cellAtIndex(7)->getPosition(), Vec2(0, 1120));
    tap({360, 320});
    EXPECT_EQ(cells_.touched, std::vector<size_t>{6});

    // Going back restores the plain lookup, so the order leaves nothing behind in the table.
    table->setVerticalFillOrder(VerticalFillOrder::BottomUp);
    cells_.touched.clear();
    tap({360, 320});
    EXPECT_EQ(cells_.touched, std::vector<size_t>{7});
}

TEST_F(MultiRowTableViewUtilTest, EveryLiveTableReloadsWhenTheGameComesBack) {
    cells_.count = 4;
    makeTable({720, 700});
    // Counted relative to now, because the manager is shared by the whole process and may hold
    // other tables.
    size_t tables = TableViewManager::getIns()->size();
    TableViewManager::getIns()->reloadData();
    EXPECT_EQ(cells_.recycled.size(), 4u);
    table_->removeFromParent();
    // The scene and the test held the table. With both references gone it must also leave the
    // manager, which would otherwise reload a dead table.
    table_.reset();
    EXPECT_EQ(TableViewManager::getIns()->size(), tables - 1);
}

TEST_F(MultiRowTableViewUtilTest, DrawsItsCellsInsideItsViewOnly) {
    cells_.cellSize = {300, 200};
    // The content is 1000 high and starts at its top end, so row 2 reaches from y = 200 to 400 on
    // screen and crosses the view's lower edge at 300. The probe at y = 250 would hit that row if
    // drawing were not clipped.
    cells_.count = 10; // 5 rows of 200: more than the view's 500 holds
    makeTable({720, 500}, {0, 300});
    scene_->setContentSize({720, 1280});
    RefPtr<Image> frame = drawFrame(scene_.get());
    // x = 180 is the middle of the first column, which spans 30 to 330. The second spans 390 to
    // 690, so x = 360 further down falls in the gap between them.
    Color4B cellColour = designPixel(*frame, {180, 700});
    EXPECT_EQ(cellColour.g, 200) << "a cell is drawn in the view";
    EXPECT_NE(designPixel(*frame, {180, 850}).g, 200) << "nothing of the list above its view";
    EXPECT_NE(designPixel(*frame, {180, 250}).g, 200) << "nothing of the list below its view";
    EXPECT_NE(designPixel(*frame, {360, 700}).g, 200) << "the margin between the columns stays clear";
}

} // namespace
} // namespace glimbo::testing
