// The coin packs and the house's shop menu: the rows and their prices, the question before anything
// is bought, the shop lying still while the store decides, giving up on a silent store, and the menu's
// buttons, its springing in and out and its advertisements.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/PlatformInterface.h"
#include "game/app/SceneManager.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/shop/BuyCoin.h"
#include "game/shop/GetCoinVO.h"
#include "game/shop/MoneyLayer.h"
#include "game/shop/ShopGame.h"
#include "game/ui/DialogUtil.h"
#include "tests/game/app/RecordingHost.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace glimbo::testing {
namespace {

// Drives the coin shop and the shop menu from outside: taps and key presses go in, game time is
// advanced frame by frame, and the results are read from dialogs, scenes, the save and the
// messages the fake host recorded. The helpers chain in the order a purchase takes: open the shop,
// tap a row's buy button, answer the question, then hand in the store's answer through callIn.
// ShopMenuTest builds on the same setup and swaps the screens behind the menu for hooks. Commands
// pile up in the host over a whole test, so counts are totals unless a test clears them or
// compares before and after.
class CoinShopTest : public UiTest {
protected:
    // The save must be open before the tutorial flag is written and before loadGame reads the
    // player's data from it. With the flag set, the tutorial doesn't lock the shops. The fixture's
    // scene becomes the bottom of the scene stack, so that closing a screen has a house to return
    // to.
    void SetUp() override {
        UiTest::SetUp();
        openSave();
        KeyValueStore::getInstance()->setBoolForKey("tutComplete", true);
        loadGame();
        SceneManager::getIns()->replace(scene_.get());
    }
    // The scene stack is emptied first, while the engine that the base fixture set up still
    // stands.
    void TearDown() override {
        SceneManager::getIns()->clear();
        UiTest::TearDown();
    }
    static void loadGame() {
        ConfigLoader::getInstance()->loadTextConfig();
        ConfigLoader::getInstance()->loadLookupTransformPet();
        GetCoinVO::GetIns()->loadData();
        UserVO::loadData();
    }

    // The coin shop on screen, as a counter's tap opens it.
    BuyCoin* openShop() {
        // The shop comes up as a scene on the stack, so frames have to pass before it is the
        // running scene and its layer can be found among that scene's children.
        BuyCoin::open();
        frames(2);
        Scene* running = Director::getInstance()->getRunningScene();
        for (const auto& child : running->getChildren())
            if (auto* shop = dynamic_cast<BuyCoin*>(child.get())) return shop;
        // ASSERT and FAIL need a function returning void. This one records the failure and returns
        // null, so each caller checks the result before going on.
        ADD_FAILURE() << "no coin shop on screen";
        return nullptr;
    }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Taps the buy button of the row that sells `pack`.
    static void tapBuy(BuyCoin* shop, int pack) {
        // Looks the row up by pack id, since table positions and pack ids differ: pack 2 sits in
        // row 0. Tag 1 is the buy button inside the cell. A failed ASSERT here leaves only this
        // helper, and the test itself runs on.
        for (size_t row = 0; row < BuyCoin::rows().size(); ++row)
            if (BuyCoin::rows()[row].packId == pack) {
                TableViewCell* cell = shop->getTable()->cellAtIndex(row);
                ASSERT_NE(cell, nullptr);
                tap(centreOf(cell->getChildByTag(1)));
                return;
            }
        FAIL() << "no row sells pack " << pack;
    }
    // The newest dialog once it is built, or null.
    static DialogUtil* dialog() {
        // A frame is drawn before looking, because a dialog asked for by the last tap is not built
        // until then. The newest one is at the back of the list.
        frames(1);
        const std::vector<DialogUtil*>& open = DialogUtil::openDialogs();
        return open.empty() ? nullptr : open.back();
    }
    // Button 0 accepts and button 1 cancels. The frame after the tap lets the dialog act and close
    // before the test looks again.
    static void press(DialogUtil* shown, int button) {
        ASSERT_NE(shown, nullptr);
        tap(centreOf(shown->getButton(button)));
        frames(1);
    }
    // Seconds of game time in long steps: the time-out counts on the scheduler.
    static void wait(float seconds) {
        // Half a second is exact in floating point, so the number of steps is too: wait(59) draws
        // 118 frames and wait(1.5f) draws 3.
        for (float passed = 0; passed < seconds; passed += 0.5f)
            Director::getInstance()->drawScene(0.5f);
    }
    // Counts since the test began or since host_.commands was last cleared, not since the last
    // call.
    int sent(int command) const {
        return static_cast<int>(std::count(host_.commands.begin(), host_.commands.end(), command));
    }
    // Reads the first bitmap-font label on the buy button. An empty string means the button
    // carries no price, which is how the tests recognise a row that is waiting for the store.
    static std::string priceOn(TableViewCell* cell) {
        Node* buy = cell->getChildByTag(1);
        for (const auto& child : buy->getChildren())
            if (auto* label = dynamic_cast<LabelBMFont*>(child.get())) return label->getString();
        return "";
    }

    test::RecordingHost host_;
};

TEST_F(CoinShopTest, PricesReadWithTwoDecimalsAndADollarSign) {
    // Whole and one-digit prices are padded (10 gives "10.00$", 0.5 gives "0.50$"), and the float
    // 4.99f, which is not exactly 4.99, still has to round to "4.99$".
    const struct {
        float payment;
        const char* shown;
    } cases[] = {{4.99f, "4.99$"}, {0.99f, "0.99$"}, {10, "10.00$"}, {0.5f, "0.50$"}};
    for (const auto& c : cases)
        EXPECT_EQ(BuyCoin::priceText(c.payment), c.shown);
}

TEST_F(CoinShopTest, FourPacksInOrderEachWithItsPriceAndAQuestionNamingIt) {
    BuyCoin* shop = openShop();
    ASSERT_NE(shop, nullptr);
    std::vector<int> packs;
    for (const BuyCoin::Row& row : BuyCoin::rows())
        packs.push_back(row.packId);
    EXPECT_EQ(packs, (std::vector<int>{2, 3, 4, 5}));
    for (size_t row = 0; row < packs.size(); ++row) {
        TableViewCell* cell = shop->getTable()->cellAtIndex(row);
        ASSERT_NE(cell, nullptr) << "all four rows show at once";
        // The expected price comes from the loaded pack data for the id in that row, so a row
        // wired to the wrong pack shows up here even when its own text is well formed.
        EXPECT_EQ(priceOn(cell), BuyCoin::priceText(GetCoinVO::GetIns()->getDataConfig(packs[row]).payment));
    }

    tapBuy(shop, 4);
    DialogUtil* question = dialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getKind(), DialogUtil::kOkCancel);
    // Pack 4 is the third row. The question takes both the name and the price from it, so the
    // player sees what will be charged before agreeing.
    EXPECT_EQ(question->getMessage(), "Let's buy Chest of coins with 4.99$");
    EXPECT_EQ(sent(kCmdPayment), 0) << "nothing goes to the store before the player says yes";

    // "Cancel" and the back key close the question and buy nothing.
    press(question, 1);
    tapBuy(shop, 4);
    ASSERT_NE(dialog(), nullptr);
    // The question is on top, so the back key closes it and not the shop below. No payment command
    // may have gone out by either way of refusing.
    back();
    frames(1);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    EXPECT_EQ(sent(kCmdPayment), 0);
    EXPECT_FALSE(shop->isWaitingForStore());
}

TEST_F(CoinShopTest, WhileTheStoreDecidesNothingInTheShopAnswersAndThenItsCoinsCountIn) {
    BuyCoin* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Taken before the purchase, as the balance to which each later step is compared.
    int gold = UserVO::getGold();
    tapBuy(shop, 3);
    press(dialog(), 0);
    ASSERT_EQ(sent(kCmdPayment), 1);
    // The request names the pack id, 3, and not its row index, which is 1.
    EXPECT_EQ(host_.messages.back(), R"({"functionName":2,"params":[3,"GLMB"]})");
    EXPECT_TRUE(shop->isWaitingForStore());
    // Row 1 is the one that sells pack 3.
    EXPECT_EQ(priceOn(shop->getTable()->cellAtIndex(1)), "") << "a spinner turns in place of the price";

    // Every button is dead: another row, the close button, the back key.
    size_t scenes = SceneManager::getIns()->getScenes().size();
    tapBuy(shop, 5);
    tap(centreOf(shop->getCloseMenu()->getChildByTag(BuyCoin::kCloseTag)));
    back();
    frames(2);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    EXPECT_EQ(sent(kCmdPayment), 1);
    EXPECT_EQ(SceneManager::getIns()->getScenes().size(), scenes) << "the shop is still open";

    // The store says yes: the coins are saved at once, and count in on the counter once the player
    // has read the message.
    PlatformInterface::getIns()->callIn(kCmdPayment, R"({"packId":3})");
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("PetGold"), gold + 6500);
    DialogUtil* thanks = dialog();
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->getMessage(), ConfigLoader::getInstance()->CFS("m_69"));
    EXPECT_EQ(shop->getCounter()->getView()->getNumber(), gold);
    press(thanks, 0);
    EXPECT_EQ(shop->getCounter()->getView()->getNumber(), gold + 6500);
    EXPECT_FALSE(shop->isWaitingForStore());
    // The price is back in place of the spinner, so the row can be bought from again.
    EXPECT_EQ(priceOn(shop->getTable()->cellAtIndex(1)), "2.99$");

    // The shop is alive again.
    tapBuy(shop, 5);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(CoinShopTest, AStoreSilentForAMinuteIsGivenUpOnAndItsLateAnswerStillCountsOnce) {
    BuyCoin* shop = openShop();
    ASSERT_NE(shop, nullptr);
    int gold = UserVO::getGold();
    tapBuy(shop, 2);
    press(dialog(), 0);
    // One second short of the minute, the shop must still be waiting and must not have said
    // anything.
    wait(59);
    EXPECT_TRUE(shop->isWaitingForStore());
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    // 60.5 seconds have now been waited in all, just past the limit. Giving up has to release both
    // the shop and the back key, or the player would be stuck on this screen.
    wait(1.5f);
    EXPECT_FALSE(shop->isWaitingForStore());
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
    DialogUtil* given = dialog();
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->getMessage(), ConfigLoader::getInstance()->CFS("m_551"));
    press(given, 0);

    // The answer comes after all: credited once, and the counter here counts it in.
    PlatformInterface::getIns()->callIn(kCmdPayment, R"({"packId":2})");
    press(dialog(), 0);
    EXPECT_EQ(UserVO::getGold(), gold + 2000);
    EXPECT_EQ(shop->getCounter()->getView()->getNumber(), gold + 2000);
    // A second answer to the same purchase is refused.
    PlatformInterface::getIns()->callIn(kCmdPayment, R"({"packId":2})");
    // The first answer used up the open purchase, so a repeat brings neither a message nor coins,
    // and the balance stays at gold + 2000 instead of reaching gold + 4000.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("PetGold"), gold + 2000);
}

TEST_F(CoinShopTest, ADeclinedPurchaseCreditsNothingAndFreesTheShop) {
    BuyCoin* shop = openShop();
    ASSERT_NE(shop, nullptr);
    int gold = UserVO::getGold();
    tapBuy(shop, 5);
    press(dialog(), 0);
    // A pack id of -1 is the store's refusal. It ends the waiting as a success does, but with
    // another message, no credit and the payment flag left unset.
    PlatformInterface::getIns()->callIn(kCmdPayment, R"({"packId":-1})");
    DialogUtil* sorry = dialog();
    ASSERT_NE(sorry, nullptr);
    EXPECT_EQ(sorry->getMessage(), ConfigLoader::getInstance()->CFS("m_70"));
    press(sorry, 0);
    EXPECT_FALSE(shop->isWaitingForStore());
    EXPECT_EQ(UserVO::getGold(), gold);
    EXPECT_FALSE(KeyValueStore::getInstance()->getBoolForKey("payment"));

    // Closing goes back to where the player came from; a counter tapped in the shop opens no second one.
    BuyCoin::open();
    frames(1);
    // Two scenes are the house and the one shop. A second shop would have made it three.
    EXPECT_EQ(SceneManager::getIns()->getScenes().size(), 2u);
    tap(centreOf(shop->getCloseMenu()->getChildByTag(BuyCoin::kCloseTag)));
    frames(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene_.get());
}

// ---- The shop menu ------------------------------------------------------------------------------

class ShopMenuTest : public CoinShopTest {
protected:
    // The menu's presses are counted here, not the screens they open (this fixture builds no house).
    void SetUp() override {
        CoinShopTest::SetUp();
        stubTheShops();
    }
    // The empty hooks take the place of the real screens. hooks_ keeps them installed for the
    // length of the test, and they have to be put in again whenever the game world is rebuilt.
    void stubTheShops() {
        hooks_ += ShopGame::links().openDecoration.install([](int) {});
        hooks_ += ShopGame::links().openPetShop.install([](int) {});
    }
    // The menu is a single shared object, so a test that opens it again gets the same one, with
    // its press counts kept.
    ShopGame* openMenu() {
        ShopGame* menu = ShopGame::getInst();
        menu->addToParent(scene_.get());
        frames(45); // the buttons have sprung in and the menu listens again
        return menu;
    }
    static std::string captionOf(MenuItem* button) {
        for (const auto& child : button->getChildren())
            if (auto* label = dynamic_cast<LabelBMFont*>(child.get())) return label->getString();
        return "";
    }
    static void pressButton(int button) { tap(centreOf(ShopGame::getInst()->getButton(button))); }
    // The menu opened and closed round a press of `button`, `times` times.
    void visit(int button, int times) {
        // Nothing here closes the menu by hand. Pressing decoration or the pet shop takes it off
        // its parent, which is what lets the next round add it again. The coins button leaves it
        // in place, so it doesn't fit this helper.
        for (int i = 0; i < times; ++i) {
            openMenu();
            pressButton(button);
            frames(1);
        }
    }
};

TEST_F(ShopMenuTest, OpensWithTheBannerAndFourButtonsThatSpringInOneAfterAnother) {
    // A known background makes the shade measurable later on: its red is 255, so dimming leaves a
    // red that can be worked out.
    scene_->addChild(LayerColor::create({255, 241, 220, 255}), -1); // the house's paper-light wall
    ShopGame* menu = ShopGame::getInst();
    menu->addToParent(scene_.get());
    frames(1);
    EXPECT_EQ(host_.messages.back(), R"({"functionName":26,"params":[true,1]})");
    EXPECT_TRUE(menu->isOpen());
    EXPECT_FALSE(menu->getMenu()->isEnabled()) << "no presses while the buttons spring in";
    // Ten frames in, the first button shows and the last is still hidden, which proves the
    // stagger.
    frames(9); // the first button has started, the last not yet
    EXPECT_TRUE(menu->getButton(ShopGame::kFood)->isVisible());
    EXPECT_FALSE(menu->getButton(ShopGame::kMoney)->isVisible());
    // This makes 37 frames since the menu was added. Presses are accepted a little before the last
    // spring ends, hence six more frames before the scales are checked.
    frames(27);
    EXPECT_TRUE(menu->getMenu()->isEnabled()) << "presses count again after 0.6 s";
    frames(6); // the last button's spring is over
    std::vector<std::string> captions;
    for (int i = 0; i < ShopGame::kButtonCount; ++i) {
        EXPECT_FLOAT_EQ(menu->getButton(i)->getScale(), 1.0f) << i;
        captions.push_back(captionOf(menu->getButton(i)));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Food", "Decor", "Pets", "Coins"}));

    // Drawn: the house darkens behind the column of buttons on the right.
    RefPtr<Image> shot = drawFrame(scene_);
    Color4B shade = designPixel(*shot, {200, 640});
    // The expected red is 105, that is 41 % of 255, with 6 either way allowed for blending and
    // rounding.
    EXPECT_NEAR(shade.r, 255 * 105 / 255, 6) << "the shade dims the house to 41 %";
    Vec2 coins = centreOf(menu->getButton(ShopGame::kMoney));
    EXPECT_GT(coins.x, 520);
    EXPECT_GT(designPixel(*shot, coins + Vec2(0, 60)).r, 200) << "the cream plate of the top button";
}

TEST_F(ShopMenuTest, ATouchBesideTheButtonsTheBackKeyOrTheHouseHidingCloseIt) {
    const struct {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"a touch beside the buttons",
         [] {
             tap({200, 640});
         }},
        {"the back key", [] { back(); }},
        {"the house hiding its menus", [] { ShopGame::getInst()->getActionShop(); }},
    };
    // Each way of closing has to give the same result: the menu counts as closed and the host is
    // told at once, but the node stays on its parent until the buttons have popped away. Code that
    // only looks at the parent would take the menu for open during those frames.
    for (const auto& c : cases) {
        ShopGame* menu = openMenu();
        c.close();
        EXPECT_FALSE(menu->isOpen()) << c.how;
        EXPECT_EQ(host_.messages.back(), R"({"functionName":26,"params":[false,0]})") << c.how;
        EXPECT_EQ(menu->getParent(), scene_.get()) << c.how << ": the buttons pop away first";
        frames(40);
        EXPECT_EQ(menu->getParent(), nullptr) << c.how;
    }
    // Closed, the house hiding its menus does nothing more.
    size_t sentBefore = host_.messages.size();
    // A second call on a closed menu must stay silent, or the host would get the closing message
    // twice.
    ShopGame::getInst()->getActionShop();
    EXPECT_EQ(host_.messages.size(), sentBefore);
}

TEST_F(ShopMenuTest, EachButtonOpensItsScreen) {
    std::vector<std::string> opened;
    ShopGame::Links& links = ShopGame::links();
    // These recording hooks go in after the empty ones from SetUp, so the presses land here. The
    // item shop had no stub before.
    hooks_ += links.openItemShop.install([&opened] { opened.push_back("food"); });
    hooks_ += links.openDecoration.install(
        [&opened](int room) { opened.push_back("decor " + std::to_string(room)); });
    hooks_ +=
        links.openPetShop.install([&opened](int pet) { opened.push_back("pet " + std::to_string(pet)); });
    const struct {
        int button;
        const char* opens;
        const char* analytics;
    } cases[] = {
        {ShopGame::kFood, "food", R"({"functionName":100,"params":["shopFood"]})"},
        {ShopGame::kDecor, "decor 0", R"({"functionName":100,"params":["shopDecor"]})"},
        {ShopGame::kPet, "pet 0", R"({"functionName":100,"params":["shopPet"]})"},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each button, so what is found afterwards belongs to this
        // press alone.
        opened.clear();
        host_.messages.clear();
        ShopGame* menu = openMenu();
        pressButton(c.button);
        EXPECT_EQ(opened, std::vector<std::string>{c.opens});
        // Searched for anywhere in the list, because opening and leaving the menu send messages of
        // their own.
        EXPECT_NE(std::find(host_.messages.begin(), host_.messages.end(), c.analytics), host_.messages.end())
            << c.opens;
        EXPECT_EQ(menu->getParent(), nullptr) << c.opens << ": the menu steps aside";
    }

    // Coins opens the coin shop over the house; the menu stays where it was.
    ShopGame* menu = openMenu();
    pressButton(ShopGame::kMoney);
    frames(2);
    EXPECT_EQ(SceneManager::getIns()->getScenes().size(), 2u);
    EXPECT_EQ(menu->getParent(), scene_.get());
}

TEST_F(ShopMenuTest, EveryThirdVisitToDecorationOrThePetShopShowsAnAdvertisement) {
    const struct {
        int button;
        int visits;
        int adverts;
    } cases[] = {
        {ShopGame::kDecor, 2, 0}, {ShopGame::kDecor, 1, 1}, {ShopGame::kDecor, 1, 0},
        {ShopGame::kDecor, 2, 1}, {ShopGame::kPet, 2, 0},   {ShopGame::kPet, 1, 1},
    };
    // The decoration rows continue one count: visits 1 and 2 show nothing, 3 shows one, 4 nothing,
    // and 5 and 6 together one. The pet shop then has its own third visit.
    int visited = 0;
    for (const auto& c : cases) {
        int before = sent(kCmdInterstitial);
        visit(c.button, c.visits);
        visited += c.visits;
        EXPECT_EQ(sent(kCmdInterstitial) - before, c.adverts) << "after " << visited << " visits";
    }
    // Decoration and pets are counted apart, so the nine visits split into 6 and 3.
    EXPECT_EQ(ShopGame::getInst()->getDecorPresses(), 6);
    EXPECT_EQ(ShopGame::getInst()->getPetPresses(), 3);
}

TEST_F(ShopMenuTest, OnceCoinsAreBoughtNoAdvertisementShowsAgainAlsoAfterARestart) {
    BuyCoin* shop = openShop();
    ASSERT_NE(shop, nullptr);
    tapBuy(shop, 2);
    press(dialog(), 0);
    PlatformInterface::getIns()->callIn(kCmdPayment, R"({"packId":2})");
    press(dialog(), 0);
    // The coin shop is taken off the stack so that the house runs again and taps reach the menu.
    SceneManager::getIns()->pop();
    frames(2);

    // The same six visits run twice, first in the session that bought the coins and then after a
    // restart, where only the save can still know of the purchase.
    for (bool restarted : {false, true}) {
        if (restarted) {
            // The game starts again over the same save.
            scene_.reset();
            // The old scene is let go before the world is reset. Then the save is opened before
            // the data is loaded from it, and a new scene is put in place, in the order SetUp
            // uses.
            GameApp::resetGameWorld();
            stubTheShops(); // the world was wired again
            openSave();
            loadGame();
            scene_ = Scene::create();
            Director::getInstance()->runWithScene(scene_);
            SceneManager::getIns()->replace(scene_.get());
            frames(1);
        }
        host_.commands.clear();
        visit(ShopGame::kDecor, 3);
        visit(ShopGame::kPet, 3);
        EXPECT_EQ(sent(kCmdInterstitial), 0) << (restarted ? "after the restart" : "");
        EXPECT_EQ(sent(kCmdBanner), 0) << (restarted ? "after the restart" : "");
        // Presses are still counted when no advertisement is due. The count is 3 in both rounds,
        // so it starts from zero after a restart.
        EXPECT_EQ(ShopGame::getInst()->getDecorPresses(), 3);
    }
}

TEST_F(ShopMenuTest, OnTheTutorialsTourOnlyDecorationIsOpen) {
    // Undoes the flag from SetUp, and does so before the menu is opened.
    KeyValueStore::getInstance()->setBoolForKey("tutComplete", false);
    ShopGame* menu = openMenu();
    for (int i = 0; i < ShopGame::kButtonCount; ++i)
        EXPECT_EQ(menu->getButton(i)->isEnabled(), i == ShopGame::kDecor) << i;
}

} // namespace
} // namespace glimbo::testing
