// The item shop played with the finger: from the kitchen into the shop's front and its booths and
// back, buying with one debit for a burst (and a game killed during it), the coin check, the locks,
// the badges and NEW stickers, the booths' order on the shelves, the arrows' walk through every
// booth, and what the shop tells the host.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/storage/Json.h"
#include "game/data/FoodVO.h"
#include "game/progress/LevelUp.h"
#include "game/rooms/Kitchen.h"
#include "game/rooms/Plate.h"
#include "game/shop/BaseMoneyView.h"
#include "game/shop/BoothView.h"
#include "game/shop/MoneyLayer.h"
#include "game/shop/ShopView.h"
#include "game/ui/SpriteWithColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace glimbo::test {
namespace {

// The ids also form the keys of the stored stocks, so milk's count is kept under food_0 and
// juice's under food_1.
constexpr int kMilk = 0, kJuice = 1, kLemonade = 2; // 10 and 15 coins; lemonade from level 2
constexpr int kCookie = 32, kDonut = 33;
// The categories are numbered in the order the next arrow walks them. The list of new-item
// counters is stored in the same order, starting with kDrinks.
constexpr int kDrinks = 1000, kMeals = 1001, kFastFood = 1002, kFruit = 1003, kSweets = 1004, kPotions = 1005;

Vec2 centreOf(const Node* node) {
    Rect box = node->getNodeToWorldTransform().applyToRect(Rect(Vec2(), node->getContentSize()));
    return {box.midX(), box.midY()};
}

// Hears every movement the coin counters are told.
struct CoinMovements : GoldUpdateListener {
    // Registers on creation and leaves on destruction, so it hears only what happens in its own
    // scope. The tests create it after giveCoins, whose own movement would otherwise be the first
    // entry.
    CoinMovements() { GoldUpdateDispatcher::getIns()->addListener(this); }
    ~CoinMovements() override { GoldUpdateDispatcher::getIns()->removeListener(this); }
    void onGoldUpdated(long delta) override { heard.push_back(delta); }
    void setVisitFriends(bool) override {}
    std::vector<long> heard;
};

class ShopTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        hooks_ += ShopView::links().openCoinShop.install([this] { ++coinShopOpened_; });
        openHouse();
    }

    static void giveCoins(int coins) { UserVO::updateGold(coins - UserVO::getGold()); }
    static ShopView* shop() { return ShopView::findIn(Director::getInstance()->getRunningScene()); }
    // Null both when no booth is open and when the shop itself is gone, so tests can ask for it at
    // any time.
    static BoothView* booth() { return shop() ? shop()->getBooth() : nullptr; }

    // The shop as the kitchen opens it, once it has slid in.
    static ShopView* openShop() {
        ShopView::open();
        // Taps are aimed at where a node stands at that moment, so the slide has to end before a
        // button's centre is of use.
        seconds(0.3f);
        return shop();
    }
    // Only the cells on view are searched, so a category scrolled out of sight gives null just
    // like one that does not exist.
    static Node* categoryButton(int type) {
        for (TableViewCell* cell : shop()->getTable()->getDisplayedCell())
            if (shop()->typeOfCell(cell->getIdx()) == type) return shop()->buttonOf(cell);
        return nullptr;
    }
    // Taps the category's sign on the shop's front.
    static BoothView* openBooth(int type) {
        Node* button = categoryButton(type);
        // A fatal assertion needs a function returning void, so this one reports the failure and
        // returns null itself.
        EXPECT_NE(button, nullptr) << "category " << type << " is on the shop's front";
        if (!button) return nullptr;
        tap(centreOf(button));
        frames(1);
        return booth();
    }
    // The item's button on a shelf of the booth on view, or null.
    static Node* itemButton(int id) {
        if (!booth()) return nullptr;
        // Only shelves on view have buttons. A button's tag is the id of its item, which ties a
        // shelf's place to what a tap there buys.
        for (TableViewCell* cell : booth()->getList()->getDisplayedCell())
            for (Node* button : booth()->itemButtonsOf(cell))
                if (button->getTag() == id) return button;
        return nullptr;
    }
    static void tapItem(int id) {
        Node* button = itemButton(id);
        ASSERT_NE(button, nullptr) << "item " << id << " is on a shelf on view";
        tap(centreOf(button));
        frames(1);
    }
    static void tapArrow(int tag) {
        MenuItem* arrow = dynamic_cast<MenuItem*>(booth()->getMenu()->getChildByTag(tag));
        ASSERT_NE(arrow, nullptr);
        tap(centreOf(arrow));
        frames(1);
    }
    // The host commands of a number, as their parameter arrays.
    std::vector<std::string> sent(int command) const {
        std::vector<std::string> params;
        for (const std::string& message : host_.messages) {
            // Each message is parsed and its number compared; one without a number counts as -1
            // and is passed over. The parameters come back as JSON text, in the order sent, so a
            // test can compare whole lists of strings.
            rapidjson::Document doc;
            if (!Json::parse(message, doc, "sent") || Json::getInt(doc, "functionName", -1) != command)
                continue;
            params.push_back(Json::write(doc["params"]));
        }
        return params;
    }
    static KeyValueStore& store() { return *KeyValueStore::getInstance(); }

    int coinShopOpened_ = 0;
};

TEST_F(ShopTest, ThreeQuickPurchasesWithTwentyFiveCoinsBuyTwoAndTakeTwentyInOneStep) {
    giveCoins(25);
    openShop();
    ASSERT_NE(openBooth(kDrinks), nullptr);
    // Created after the 25 coins were given, so the burst's debit is the first movement it can
    // hear.
    CoinMovements counters;
    tapItem(kMilk);
    tapItem(kMilk);
    EXPECT_EQ(coinShopOpened_, 0);
    tapItem(kMilk); // 25 less the 20 owed is below 10
    EXPECT_EQ(coinShopOpened_, 1) << "too few coins lead to the coin-pack shop";
    // The goods arrive with each tap, although no coin has been taken yet.
    EXPECT_EQ(store().getIntegerForKey("food_0"), 2);
    EXPECT_EQ(UserVO::getGold(), 25) << "the coins are owed, not yet taken";
    // The debit waits after the last purchase. It must not have come at 0.8 s and must have come
    // by 1 s, and the three taps may cause only one.
    seconds(0.8f);
    EXPECT_TRUE(counters.heard.empty());
    seconds(0.2f);
    EXPECT_EQ(counters.heard, std::vector<long>{-20}) << "one movement for the burst";
    EXPECT_EQ(UserVO::getGold(), 5);
    EXPECT_EQ(store().getIntegerForKey("PetGold"), 5);
    EXPECT_FALSE(store().hasKey("PetGoldOwed"));
    // Gives the numbers on screen time to reach the new balance before they are compared with it.
    seconds(1);
    EXPECT_EQ(booth()->getCoinCounter()->getView()->getNumber(), 5)
        << "the booth's counter shows the balance";
    EXPECT_EQ(shop()->getCoinCounter()->getView()->getNumber(), 5) << "and so does the front's";
}

TEST_F(ShopTest, LeavingABoothBeforeTheDebitTakesItOnceAtOnce) {
    const struct {
        // Each way of leaving is a lambda without captures, so it converts to a plain function
        // pointer. boothAfter says which booth should follow: none after closing, the neighbour
        // after an arrow, with kPotions before kDrinks because the walk wraps.
        const char* name;
        void (*leave)();
        int boothAfter; // 0 for none
    } cases[] = {
        {"the close button", [] { tap(centreOf(booth()->getMenu()->getChildByTag(BoothView::kCloseTag))); },
         0},
        {"the back key", [] { Director::getInstance()->getKeypadDispatcher()->dispatchBack(); }, 0},
        {"the next arrow", [] { tapArrow(BoothView::kNextTag); }, kMeals},
        {"the previous arrow", [] { tapArrow(BoothView::kPreviousTag); }, kPotions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from 100 again; the one before left 75. The movements are heard by a
        // new listener each time, so no earlier debit is counted.
        giveCoins(100);
        openShop();
        ASSERT_NE(openBooth(kDrinks), nullptr);
        CoinMovements counters;
        tapItem(kMilk);
        tapItem(kJuice);
        // Well within the debit's waiting time, so the coins are still owed when the booth is
        // left.
        seconds(0.3f);
        c.leave();
        frames(1);
        // Milk for 10 and juice for 15 make one movement of -25, taken by the leaving itself.
        EXPECT_EQ(counters.heard, std::vector<long>{-25}) << "taken at once";
        // Longer than the debit would have waited. A timer that had outlived its booth would show
        // up here as a second -25.
        seconds(2);
        EXPECT_EQ(counters.heard, std::vector<long>{-25}) << "and only once";
        EXPECT_EQ(UserVO::getGold(), 75);
        EXPECT_EQ(booth() ? booth()->getType() : 0, c.boothAfter);
        SceneManager::getIns()->pop(); // back to the house for the next case
        seconds(0.3f);
    }
}

TEST_F(ShopTest, AGameKilledBeforeTheDebitFindsTheGoodsWithTheirCoinsOwedAndPaysThemAtTheNextStart) {
    giveCoins(200);
    openShop();
    openBooth(kDrinks);
    tapItem(kMilk);
    tapItem(kJuice);
    // What a game killed now leaves in save.db, read through a connection of its own.
    KeyValueStore file;
    ASSERT_TRUE(file.open(data_.path()));
    EXPECT_EQ(file.getIntegerForKey("food_0"), 1);
    EXPECT_EQ(file.getIntegerForKey("food_1"), 1);
    // Both stocks and the sum of 10 + 15 must be on disk while the balance still reads 200; the
    // next start relies on this to settle the debt.
    EXPECT_EQ(file.getIntegerForKey("PetGoldOwed"), 25) << "the goods are stored with their coins";
    EXPECT_EQ(file.getIntegerForKey("PetGold"), 200);
    file.close();

    // Starting again takes 25 from 200 and drops the owed key, so a further start would not charge
    // twice.
    restartGame();
    EXPECT_EQ(UserVO::getGold(), 175) << "the next start takes what was owed";
    EXPECT_EQ(FoodVO::getTotalFood(kMilk), 1);
    EXPECT_EQ(FoodVO::getTotalFood(kJuice), 1);
    EXPECT_FALSE(store().hasKey("PetGoldOwed"));
}

TEST_F(ShopTest, LockedItemsAreGreyAndCannotBeBought) {
    // 500 coins pay for any of these drinks, so only the level can stop the purchase.
    giveCoins(500);
    openShop();
    openBooth(kDrinks);
    auto* lemonade = dynamic_cast<SpriteWithColor*>(itemButton(kLemonade));
    ASSERT_NE(lemonade, nullptr);
    EXPECT_EQ(lemonade->getSaturation(), 0) << "above the highest level reached";
    // The milk beside it keeps its full colour, which shows that the grey belongs to the locked
    // item and not to the whole shelf.
    EXPECT_EQ(dynamic_cast<SpriteWithColor*>(itemButton(kMilk))->getSaturation(), 1);
    tapItem(kLemonade);
    // Longer than a debit waits, so a purchase that slipped through would be seen in the balance
    // as well as in the stock.
    seconds(1);
    EXPECT_EQ(FoodVO::getTotalFood(kLemonade), 0);
    EXPECT_EQ(UserVO::getGold(), 500);
    EXPECT_EQ(coinShopOpened_, 0);
}

TEST_F(ShopTest, TheShelvesReadFromTheTopLeftAndTheTummyPotionIsNeverSold) {
    openShop();
    const struct {
        int type;
        // Item ids shelf by shelf, the top one first and each from left to right. Potions stand
        // one to a shelf, the other categories here two.
        std::vector<std::vector<int>> shelvesFromTheTop;
    } cases[] = {
        {kDrinks, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
        {kSweets, {{32, 33}, {34, 35}, {36, 37}, {38, 39}}},
        {kPotions, {{40}, {41}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NE(openBooth(c.type), nullptr);
        MultiRowTableViewUtil* list = booth()->getList();
        size_t shelves = c.shelvesFromTheTop.size();
        ASSERT_EQ(booth()->numberOfCellsInTableView(list), shelves);
        for (size_t fromTop = 0; fromTop < shelves; ++fromTop) {
            // The table counts its cells from the bottom, so with four shelves the top one is cell
            // 3. Scrolling there first puts the shelf on view, where cellAtIndex can find it.
            list->goToIndex(shelves - 1 - fromTop); // the shelf at the bottom of the view
            std::vector<int> ids;
            std::vector<float> xs;
            for (Node* button : booth()->itemButtonsOf(list->cellAtIndex(shelves - 1 - fromTop))) {
                ids.push_back(button->getTag());
                xs.push_back(button->getPositionX());
            }
            EXPECT_EQ(ids, c.shelvesFromTheTop[fromTop]) << "shelf " << fromTop << " from the top";
            // The ids alone would pass with the buttons placed in reverse, so their positions are
            // checked too.
            EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << "left to right";
        }
        booth()->close();
        frames(1);
    }
}

TEST_F(ShopTest, AnOddCategoryLeavesItsLastShelfWithOneItem) {
    // Three drinks only: the lookup without the other five.
    std::string path = content_.path() + "/kanu/lookup";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document lookup;
    ASSERT_TRUE(Json::parse(text.str(), lookup, "lookup"));
    rapidjson::Value& food = lookup["food"];
    // EraseMember returns the member after the erased one, so the loop steps forward only when it
    // keeps a record; stepping after both would skip the neighbour of each erased one.
    for (auto member = food.MemberBegin(); member != food.MemberEnd();) {
        const rapidjson::Value& record = member->value;
        // Erases the drinks with ids above 2 and leaves milk, juice and lemonade: three items for
        // shelves of two.
        if (Json::getInt(record, "type", 0) == kDrinks && Json::getInt(record, "id", 0) > kLemonade)
            member = food.EraseMember(member);
        else
            ++member;
    }
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before the restart reads it.
    std::ofstream(path) << Json::write(lookup);
    // The fixture has already loaded the full table, so the game is started and the house opened a
    // second time to pick up the shorter one.
    restartGame();
    openHouse();
    openShop();
    ASSERT_NE(openBooth(kDrinks), nullptr);
    MultiRowTableViewUtil* list = booth()->getList();
    auto ids = [this, list](size_t cell) {
        std::vector<int> tags;
        for (Node* button : booth()->itemButtonsOf(list->cellAtIndex(cell)))
            tags.push_back(button->getTag());
        return tags;
    };
    // Three items fill two shelves from the top: cell 1 takes the first two, and the odd one is
    // left for cell 0 at the bottom.
    EXPECT_EQ(ids(1), (std::vector<int>{kMilk, kJuice})) << "the top shelf";
    EXPECT_EQ(ids(0), std::vector<int>{kLemonade}) << "the last shelf holds one";
}

TEST_F(ShopTest, TheArrowsWalkThroughEveryBoothAndWrapAround) {
    openShop();
    openBooth(kDrinks);
    std::vector<int> forwards;
    // Six steps for six categories, so the last one must lead back to where the walk began.
    for (int step = 0; step < 6; ++step) {
        // The old booth stays beside the new one until the slide ends. This pointer is used only
        // during those first frames and not after the wait that follows.
        BoothView* leaving = booth();
        tapArrow(BoothView::kNextTag);
        forwards.push_back(booth()->getType());
        // Three frames are early in the slide, while both booths are still off centre and the
        // direction can be read from the sign of their positions.
        frames(3);
        EXPECT_LT(booth()->getPositionX(), 0) << "the next booth comes in from the left";
        EXPECT_GT(leaving->getPositionX(), 0) << "while this one leaves to the right";
        seconds(0.3f);
    }
    EXPECT_EQ(forwards, (std::vector<int>{kMeals, kFastFood, kFruit, kSweets, kPotions, kDrinks}));
    std::vector<int> backwards;
    for (int step = 0; step < 6; ++step) {
        tapArrow(BoothView::kPreviousTag);
        backwards.push_back(booth()->getType());
        frames(3);
        EXPECT_GT(booth()->getPositionX(), 0) << "the previous booth comes in from the right";
        seconds(0.3f);
    }
    EXPECT_EQ(backwards, (std::vector<int>{kPotions, kSweets, kFruit, kFastFood, kMeals, kDrinks}));
    EXPECT_EQ(booth()->getPositionX(), 0);
    // Booths are counted by their tag among the shop's children. After twelve changes, one that
    // had not been removed would make this more than 1.
    auto booths =
        std::count_if(shop()->getChildren().begin(), shop()->getChildren().end(),
                      [](const RefPtr<Node>& child) { return child->getTag() == ShopView::kBoothTag; });
    EXPECT_EQ(booths, 1) << "every booth that slid out is gone";
}

TEST_F(ShopTest, BadgesFollowTheNewItemCountersAndNewStickersGoOnceSeen) {
    // One counter per category, starting at kDrinks: the fifth, 2, belongs to the sweets and the
    // sixth, 1, to the potions.
    store().setStringForKey("newFoodType", "[0,0,0,0,2,1]");
    // The sticker depends on this mark and not on the counter: two sweets are counted as new, but
    // only the donut is marked.
    FoodVO::setState(kDonut, true);
    openShop();
    // A missing button, badge or number all give an empty text, so a category without news can be
    // compared without a null check.
    auto badgeOf = [](int type) -> std::string {
        Node* button = categoryButton(type);
        Node* badge = button ? button->getChildByTag(ShopView::kBadgeTag) : nullptr;
        auto* count = badge && !badge->getChildren().empty()
                          ? dynamic_cast<LabelBMFont*>(badge->getChildren().front().get())
                          : nullptr;
        return count ? count->getString() : "";
    };
    EXPECT_EQ(badgeOf(kSweets), "2");
    EXPECT_EQ(badgeOf(kPotions), "1");
    EXPECT_EQ(badgeOf(kDrinks), "");
    // A sticker is a child of the item's button, and a button without one has no children at all.
    auto stickered = [](int id) {
        Node* button = itemButton(id);
        return button && !button->getChildren().empty();
    };

    openBooth(kSweets);
    // The counter goes as the booth opens, but the donut keeps its sticker for this first visit
    // and loses it at the next.
    EXPECT_EQ(FoodVO::getNewItemByType(kSweets), 0) << "opening a category clears its counter";
    EXPECT_TRUE(stickered(kDonut));
    EXPECT_FALSE(stickered(kCookie));
    booth()->close();
    frames(1);
    EXPECT_EQ(badgeOf(kSweets), "") << "its badge is gone from the front";
    EXPECT_EQ(badgeOf(kPotions), "1") << "the others keep theirs";
    openBooth(kSweets);
    EXPECT_FALSE(stickered(kDonut)) << "seen once, no longer new";
}

TEST_F(ShopTest, ClosingABoothReportsTheCoinsSpentOnEachItem) {
    giveCoins(100);
    openShop();
    openBooth(kDrinks);
    tapItem(kMilk);
    tapItem(kJuice);
    tapItem(kMilk);
    booth()->close();
    // Two milks at 10 are summed to 20 in one report although the juice was bought between them;
    // the item's id is sent as a string.
    EXPECT_EQ(sent(kCmdAnalyticFoodBought), (std::vector<std::string>{R"(["0",20])", R"(["1",15])"}));
}

TEST_F(ShopTest, TheBannerShowsWhileTheFrontIsOnScreenWithoutABooth) {
    openShop();
    openBooth(kFruit);
    booth()->close();
    shop()->close();
    seconds(0.3f);
    // In order: the front opens, the booth covers it, the booth closes and shows it again, and the
    // shop closes.
    EXPECT_EQ(sent(kCmdBanner), (std::vector<std::string>{"[true,0]", "[false,0]", "[true,0]", "[false,0]"}));
}

TEST_F(ShopTest, ATapOnTheFrontsCoinCounterReachesIt) {
    int coinShop = 0;
    // The counter has a link of its own, separate from the one the fixture counts for the booths'
    // purchases.
    hooks_ += BaseMoneyView::links().openCoinShop.install([&coinShop] { ++coinShop; });
    openShop();
    tap(centreOf(shop()->getCoinCounter()));
    EXPECT_EQ(coinShop, 1);
    EXPECT_EQ(booth(), nullptr) << "and not the table under it";
}

TEST_F(ShopTest, TheLevelUpScreensWayInOpensTheBoothAtOnce) {
    // Called straight from the house with no shop open, so it has to bring up the shop and the
    // booth together.
    LevelUp::links().openFoodBooth(kSweets);
    frames(1);
    ASSERT_NE(booth(), nullptr);
    EXPECT_EQ(booth()->getType(), kSweets);
    // After a single frame the booth already stands in its place: on this way in it does not
    // slide.
    EXPECT_EQ(booth()->getPositionX(), 0);
    Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(1);
    EXPECT_EQ(booth(), nullptr) << "the back key closes the booth first";
    EXPECT_NE(shop(), nullptr);
}

TEST_F(ShopTest, FromTheKitchenToTheShopAndBackThePlatesOfferWhatWasBought) {
    giveCoins(200);
    rooms()->changeRoom(RoomView::kKitchen);
    seconds(0.3f);
    // The pointer is fetched before the shop opens and used again after it closes; the shop lies
    // over the house without rebuilding it.
    auto* kitchen = static_cast<Kitchen*>(room(RoomView::kKitchen));
    ASSERT_TRUE(kitchen->getAddFoodButton()->isVisible()) << "nothing to eat";
    tap(centreOf(kitchen->getAddFoodButton()));
    seconds(0.3f);
    ASSERT_NE(shop(), nullptr) << "the add-food button leads to the shop";
    openBooth(kDrinks);
    tapItem(kMilk);
    tapItem(kJuice);
    // Each press takes away only the topmost layer, so leaving takes two. The first one also
    // settles the 25 coins owed.
    Director::getInstance()->getKeypadDispatcher()->dispatchBack(); // the booth
    seconds(0.3f);
    Director::getInstance()->getKeypadDispatcher()->dispatchBack(); // the shop
    seconds(0.4f);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getTag(), MainView::kSceneTag);
    std::vector<int> plates;
    for (int i = 0; i < Kitchen::kPlateCount; ++i)
        plates.push_back(kitchen->getPlate(i)->getFoodIdContained());
    // Two foods for three plates: the newest stands first and -1 marks the empty plate.
    EXPECT_EQ(plates, (std::vector<int>{kJuice, kMilk, -1})) << "the last bought first";
    EXPECT_FALSE(kitchen->getAddFoodButton()->isVisible());
    EXPECT_EQ(UserVO::getGold(), 175);
}

} // namespace
} // namespace glimbo::test
