// Menus: the item under the finger, selection while it stays there, activation on release inside.
#include "tests/engine/render/GLTestFixture.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace glimbo::testing {
namespace {

// The two items are 100 x 50 and centred on (200, 300) and (500, 300), so their boxes span x 150
// to 250 and 450 to 550, y 275 to 325. The touch points in the tests are chosen against these
// edges.
class MenuTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        scene_ = Scene::create();
        menu_ = Menu::create();
        menu_->setPosition(0, 0);
        Texture2D* picture =
            TextureCache::getInstance()->addImage(Image::create(100, 50, {255, 255, 255, 255}), "b");
        for (int i = 0; i < 2; ++i) {
            // The menu keeps the item; items_ holds bare pointers that are good as long as the
            // menu keeps its items. The callback takes i by value, as the loop variable is gone
            // when it runs.
            RefPtr<MenuItemSprite> item =
                MenuItemSprite::create(Sprite::createWithTexture(picture), Sprite::createWithTexture(picture),
                                       [this, i](MenuItem*) { activated_.push_back(i); });
            item->setPosition(200.0f + 300 * i, 300);
            menu_->addItem(item);
            items_.push_back(item.get());
        }
        scene_->addChild(menu_);
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->drawScene(0); // the scene enters; the menu registers
    }
    // Plays one finger along the path. The last point is set on the touch but reported as the end,
    // with no touchMoved, so a two-point path tests the release position by itself. The path must
    // not be empty, as front() is read first.
    void touch(const std::vector<Vec2>& path) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        RefPtr<Touch> t = makeRef<Touch>(1, path.front());
        touches->touchBegan(t);
        for (size_t i = 1; i < path.size(); ++i) {
            t->moveTo(path[i]);
            if (i + 1 < path.size()) touches->touchMoved(t);
        }
        touches->touchEnded(t);
    }
    RefPtr<Scene> scene_;
    RefPtr<Menu> menu_;
    std::vector<MenuItem*> items_;
    std::vector<int> activated_;
};

TEST_F(MenuTest, ReleaseInsideActivatesTheItemUnderTheFinger) {
    EXPECT_EQ(menu_->getTouchPriority(), Menu::kDefaultTouchPriority);
    touch({{200, 300}, {200, 300}});
    touch({{520, 290}, {530, 310}});
    touch({{151, 276}, {249, 324}}); // the corners of the first item's box
    EXPECT_EQ(activated_, (std::vector<int>{0, 1, 0}));
}

TEST_F(MenuTest, DraggingOffOrOntoAnotherItemDoesNotActivateTheFirst) {
    // The repeated last point makes the touch report a move there before it ends.
    touch({{200, 300}, {400, 300}, {400, 300}}); // off every item
    EXPECT_TRUE(activated_.empty());
    touch({{200, 300}, {500, 300}, {500, 300}}); // onto the second: it is the one under the finger
    EXPECT_EQ(activated_, (std::vector<int>{1}));
    touch({{360, 300}, {200, 300}}); // began outside every item: the menu does not claim it
    EXPECT_EQ(activated_, (std::vector<int>{1}));
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndDisabledThingsIgnoreTouches) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    RefPtr<Touch> t = makeRef<Touch>(1, Vec2(200, 300));
    touches->touchBegan(t);
    EXPECT_TRUE(items_[0]->isSelected());
    t->moveTo({400, 300});
    touches->touchMoved(t);
    EXPECT_FALSE(items_[0]->isSelected());
    touches->touchCancelled(t);
    EXPECT_TRUE(activated_.empty());

    items_[0]->setEnabled(false);
    touch({{200, 300}, {200, 300}});
    menu_->setEnabled(false);
    // The second item is still enabled, so the menu's own setting must stop this touch. Below, the
    // menu is enabled again and being hidden is the one reason left.
    touch({{500, 300}, {500, 300}});
    menu_->setEnabled(true);
    menu_->setVisible(false);
    touch({{500, 300}, {500, 300}});
    EXPECT_TRUE(activated_.empty());
}

} // namespace
} // namespace glimbo::testing
