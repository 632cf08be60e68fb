// Widgets: a particle emitter, a scrolling list that recycles its rows, and a text field — the
// engine's moving and interactive pieces on one screen.
//
// Usage: widgets [--headless] [--screenshot FILE] [--frames N] [--content DIR]
// Drag the list to scroll it; click the field and type (Backspace deletes, Return finishes).
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"
#include "examples/common/ExampleOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace glimbo;

namespace {

// Shorter than the list on purpose of the modulo in tableCellAtIndex, which repeats the names;
// entries can be added or removed without touching the row count.
const char* const kFoods[] = {"Apple pie", "Carrot soup", "Berry milk", "Honey cake", "Pancakes",
                              "Rice ball", "Cherry jam",  "Lemonade",   "Pumpkin",    "Cupcake"};

// Answers the table's questions about row size, row count and row content. It keeps no state, so a
// row's text depends on its index alone.
class FoodList : public TableViewDataSource {
public:
    // The width equals that of the list's view, and the height of 84 is repeated in the starting
    // scroll offset in Widgets, so the two must change together.
    Size cellSizeForTable(TableView*) override { return {440, 84}; }
    size_t numberOfCellsInTableView(TableView*) override { return 40; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t index) override {
        // A recycled cell comes back with its card and label already in place, so children are
        // built only when there is none to reuse. Adding them outside this branch would pile up
        // duplicates as the list scrolls.
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            auto card = Scale9Sprite::create("all_gui/bg1.png", Rect(32, 32, 32, 32));
            card->setPreferredSize(Size(430, 76));
            // Anchored at its lower left corner, the 430 by 76 card sits at (5, 4), which leaves
            // an even margin inside the 440 by 84 cell.
            card->setAnchorPoint({0, 0});
            card->setPosition(5, 4);
            cell->addChild(card);
            auto name = LabelBMFont::create("", "fonts/font_fotuna.fnt");
            name->setAnchorPoint({0, 0.5f});
            name->setPosition(30, 42);
            // The second 1 is the tag by which a reused cell's label is found again; the first
            // draws it over the card.
            cell->addChild(name, 1, 1);
        }
        // The unchecked cast relies on tag 1 belonging to the label and to no other child.
        auto* name = static_cast<LabelBMFont*>(cell->getChildByTag(1));
        // Set for new and reused cells alike, since a reused one still shows its former row. Index
        // 12 gives "13. Berry milk": 12 % 10 = 2 picks the third name.
        name->setString(std::to_string(index + 1) + ". " + kFoods[index % std::size(kFoods)]);
        return cell;
    }
};

class Widgets : public Application {
public:
    explicit Widgets(std::string content) : content_(std::move(content)) {}

    bool applicationDidFinishLaunching() override {
        FileUtils& files = *FileUtils::getInstance();
        // The root and search path have to be in place before the first label or sprite, as they
        // are all named relative to them.
        files.setContentRoot(content_);
        files.setSearchPaths({"static"});
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);

        auto scene = Scene::create();
        scene->addChild(LayerColor::create({255, 241, 220, 255}));

        auto title = LabelBMFont::create("Widgets", "fonts/font.fnt");
        title->setScale(1.3f);
        title->setPosition(360, 1190);
        scene->addChild(title);

        auto glow = Sprite::create("all_gui/icon_coin.png");
        glow->setPosition(360, 1030);
        glow->setScale(1.5f);
        scene->addChild(glow);
        // Shares the coin's position and is added after it, so the particles surround the coin and
        // draw over it.
        auto sparkle = ParticleSystemQuad::create("particle/exp.plist");
        sparkle->setDuration(-1);
        sparkle->setPosition(360, 1030);
        scene->addChild(sparkle);

        auto frame = Scale9Sprite::create("all_gui/bg_nen.png", Rect(72, 72, 72, 72));
        frame->setPreferredSize(Size(520, 560));
        frame->setPosition(360, 600);
        scene->addChild(frame);
        // The table is given the address of foods_, a member rather than a local, so the source is
        // still there after this function returns.
        auto list = TableView::create(&foods_, Size(440, 440));
        list->setPosition(130, 370);
        scene->addChild(list);
        // Three rows of 84 make 252 units above the minimum offset, so the list opens on whole
        // rows, part of the way through.
        list->setContentOffset({0, list->minContainerOffset().y + 84 * 3}); // a few rows in

        auto field =
            EditBox::create(Size(440, 80), Scale9Sprite::create("all_gui/bg1.png", Rect(32, 32, 32, 32)));
        field->setFont("fonts/font_show_card.ttf", 34);
        field->setFontColor({0x5b, 0x3a, 0x3a});
        field->setPlaceHolder("Name your pet");
        field->setMaxLength(12);
        field->setPosition(360, 200);
        scene->addChild(field);

        director->runWithScene(scene);
        return true;
    }

private:
    std::string content_;
    FoodList foods_;
};

} // namespace

int main(int argc, char** argv) {
    examples::ExampleOptions options;
    if (!examples::parseExampleOptions(argc, argv, "Glimbo widgets", "widgets", options)) return 2;
    // Runs before the options reach run(). Only the value is tested, so an explicit --frames 60 in
    // headless mode becomes 90 too.
    if (options.app.headless && options.app.frames == 60) options.app.frames = 90; // let the sparkle fill in
    Widgets widgets(options.content);
    return widgets.run(options.app);
}
