// The pet shop: which cards it shows, the one action of each card (the cool-down and its clock, the
// 4999-coin edge, a locked pet and its big sale, the new marker), a purchase and its coins, the
// hatching's timing from the egg's animations, and the store's answers, declined, approved, and
// approved after the shop has closed.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/storage/KeyValueStore.h"
#include "game/app/PlatformInterface.h"
#include "game/app/SceneManager.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/LevelConfig.h"
#include "game/data/PetVO.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/shop/BaseMoneyView.h"
#include "game/shop/PetBigSale.h"
#include "game/shop/ShopPet.h"
#include "game/shop/TranformLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace glimbo::testing {
namespace {

// Midnight plus ten hours, in seconds. The tests move the clock by adding hours to it, so the
// cool-down texts never depend on the machine's own time.
constexpr double kTenOClock = 1799107200.0 + 10 * 3600; // 2027-01-05 10:00 UTC

class ShopPetTest : public UiTest {
protected:
    // The clock is fixed before the save is opened, and the pet and level tables are loaded before
    // a shop can ask for them.
    void SetUp() override {
        UiTest::SetUp();
        Clock::useVirtualTime(kTenOClock);
        openSave();
        store().setBoolForKey("tutComplete", true);
        ConfigLoader::getInstance()->loadLookupTransformPet();
        LevelConfig::getInstance()->loadLookupData();
        // The house is the root of the scene list, as in the game.
        house_ = Scene::create();
        // With the house at the root, a closing shop or a finished hatching has a scene to return
        // to, and several tests compare the running scene with house_.
        SceneManager::getIns()->replace(house_.get());
        frames(2);
        // Messages are caught and not shown. Their OK callback is kept uncalled, so a test chooses
        // when the player presses it, even after the shop has closed.
        hooks_ += PlatformInterface::messageBox().install(
            [this](const std::string& text, std::function<void()> onOk) {
                messages_.push_back({text, onOk});
            });
    }
    static KeyValueStore& store() { return *KeyValueStore::getInstance(); }
    static PetVO* pets() { return PetVO::getIns(); }
    // The values go through the store and loadData, so the balance in memory and the one saved
    // agree before the shop reads them.
    static void setProfile(int gold, int maxLevel) {
        store().setIntegerForKey("PetGold", gold);
        store().setIntegerForKey("maxLevel", maxLevel);
        UserVO::loadData();
    }
    // The scene owns the shop returned here; the plain pointer is good only until the shop is
    // removed, so a test that closes it must open and fetch a new one.
    ShopPet* openShop() {
        ShopPet::open(0);
        frames(2);
        Scene* running = Director::getInstance()->getRunningScene();
        // The shop is looked for by its class among the running scene's direct children, so it is
        // found only once the scene holding it has become the running one.
        for (Node* child : running->getChildren())
            if (auto* shop = dynamic_cast<ShopPet*>(child)) return shop;
        ADD_FAILURE() << "no pet shop on the running scene";
        return nullptr;
    }
    static std::vector<int> cardIds(const ShopPet& shop) {
        std::vector<int> ids;
        for (const auto& card : shop.getCards())
            ids.push_back(card.id);
        return ids;
    }
    static int openShopCount() {
        int count = 0;
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            count += dynamic_cast<ShopPet*>(child) ? 1 : 0;
        return count;
    }
    static TranformLayout* hatching() {
        for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* layout = dynamic_cast<TranformLayout*>(child)) return layout;
        return nullptr;
    }
    // Gives the first item of the first menu on the card that has one. A card without an offer has
    // no such menu and gives null, which the tests use as the sign that a pet is not in the big
    // sale.
    static MenuItem* bigSaleButton(Node* card) {
        for (Node* child : card->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                for (Node* item : menu->getChildren())
                    return dynamic_cast<MenuItem*>(item);
        return nullptr;
    }
    // Sixty frames make a second, and the added half rounds to the nearest frame: 1.01 s is 60.6
    // frames and runs 61, where plain truncation would run 60.
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    struct Message {
        std::string text;
        std::function<void()> onOk;
    };
    RefPtr<Scene> house_;
    std::vector<Message> messages_;
};

TEST_F(ShopPetTest, EveryPetButTheOneInUseHasACardAndTheFirstIsShown) {
    setProfile(200, 1);
    ASSERT_TRUE(pets()->switchPet(2));
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    // Cards follow the order of the pet ids with the pet in use left out, so a card's index and
    // its pet's id differ from the gap on: index 2 is pet 3 here.
    EXPECT_EQ(cardIds(*shop), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(shop->getInfoIndex(), 0);
    EXPECT_EQ(shop->getCarousel()->getCurrentId(), 0);
    EXPECT_EQ(shop->getShownAction(), ShopPet::kTransform) << "Nibby is owned and never left";
    // The button's tag is the id of the pet it acts on, not the index of the card.
    EXPECT_EQ(shop->getButton(ShopPet::kTransform)->getTag(), 0);
    EXPECT_EQ(shop->getInfoLabel()->getString(), ConfigLoader::getInstance()->CFS("m_300"));
}

TEST_F(ShopPetTest, TheCoolDownShowsHoursAndTwoDigitMinutes) {
    const struct {
        int minutesLeft;
        // 665 minutes are 11 hours and 5 minutes, padded to 11:05. A full day stays 24:00 and does
        // not turn over to 0:00, and a time already past is shown as 0:00 instead of a negative
        // one.
        const char* shown;
    } cases[] = {{690, "11:30"}, {665, "11:05"}, {1440, "24:00"}, {59, "0:59"}, {0, "0:00"}, {-3, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShopPet::coolDownText(c.minutesLeft), c.shown) << c.minutesLeft;
}

TEST_F(ShopPetTest, APetLeftAtTenShowsItsCoolDownAtHalfPastTenAtNight) {
    setProfile(5000, 5);
    // Buying does not switch, so pet 0 stays in use and pet 1 has a card. The next line records
    // the moment pet 1 was left, which starts its cool-down.
    pets()->buyPet(1);
    pets()->updateCoolDownTime(1); // left at 10:00
    // 12.5 of the 24 hours have passed, so 11.5 remain, shown as 11:30.
    Clock::useVirtualTime(kTenOClock + 12.5 * 3600);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    ASSERT_EQ(cardIds(*shop).front(), 1);
    EXPECT_TRUE(shop->getCoolDownGroup()->isVisible());
    EXPECT_EQ(shop->getCoolDownLabel()->getString(), "11:30");
    EXPECT_EQ(shop->getShownAction(), ShopPet::kTransformNow) << "5000 coins pay for the early switch";
    EXPECT_EQ(shop->getButton(ShopPet::kTransformNow)->getTag(), 1);
    EXPECT_TRUE(shop->getButton(ShopPet::kTransformNow)->isVisible());
    EXPECT_FALSE(shop->getButton(ShopPet::kTransform)->isVisible());

    // 5000 - 1 = 4999, just below what the early switch costs. The shop does not follow the
    // balance by itself here; the card is reloaded to choose its action again.
    UserVO::updateGold(-1);
    shop->reloadDataInfo(0, false);
    EXPECT_EQ(shop->getShownAction(), ShopPet::kTransformNowNotMoney) << "4999 coins are not enough";
    EXPECT_EQ(shop->getButton(ShopPet::kTransformNowNotMoney)->getTag(), 1);

    // The second argument says that the cool-down is over and outweighs the clock, which still
    // stands at 22:30. The switch is then free, so 4999 coins no longer matter.
    shop->reloadDataInfo(0, true);
    EXPECT_EQ(shop->getShownAction(), ShopPet::kTransform) << "told it has cooled down";
    EXPECT_FALSE(shop->getCoolDownGroup()->isVisible());

    // One minute beyond the 24 hours, so the clock alone must end the cool-down without the
    // argument.
    Clock::useVirtualTime(kTenOClock + 24 * 3600 + 60);
    shop->reloadDataInfo(0, false);
    EXPECT_EQ(shop->getShownAction(), ShopPet::kTransform) << "a day and a minute later";
}

TEST_F(ShopPetTest, APetAboveTheHighestLevelIsLockedKeepsItsMarkerAndMayHaveABigSale) {
    // With this many coins the price can never be the reason for an action, which leaves the level
    // to decide: pet 1 is within level 5, pet 3 is not.
    setProfile(100000, 5);
    pets()->setPetState(1, true);
    pets()->setPetState(3, true);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    ASSERT_EQ(cardIds(*shop), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(shop->getShownAction(), ShopPet::kBuy);
    EXPECT_FALSE(pets()->petIsNew(1)) << "shown as buyable: its marker is cleared";

    // The argument is the card's index: index 2 holds pet 3, because pet 0 is in use and has no
    // card.
    shop->reloadDataInfo(2, false); // Goat, level 15
    EXPECT_EQ(shop->getShownAction(), ShopPet::kLocked);
    EXPECT_EQ(shop->getButtonLabel(ShopPet::kLocked)->getString(), "Level 15");
    EXPECT_TRUE(pets()->petIsNew(3)) << "a locked pet keeps its marker";

    // The cards are held while their buttons are looked at, since bigSaleButton returns a plain
    // pointer to something the card owns.
    RefPtr<Node> goat = shop->getMapAtIndex(2), rabit = shop->getMapAtIndex(0);
    MenuItem* sale = bigSaleButton(goat.get());
    ASSERT_NE(sale, nullptr) << "Goat is offered in the big sale";
    EXPECT_EQ(sale->getTag(), 3);
    EXPECT_EQ(bigSaleButton(rabit.get()), nullptr);
}

TEST_F(ShopPetTest, BuyingTakesThePriceSwitchesAndHatches) {
    setProfile(3500, 5);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->getShownAction(), ShopPet::kBuy);
    // The price label puts a dot between the thousands: 3000 is written 3.000.
    EXPECT_EQ(shop->getButtonLabel(ShopPet::kBuy)->getString(), "3.000");
    shop->getButton(ShopPet::kBuy)->activate();
    // 3500 - 3000 = 500, in memory here and in the store on the next line. Unlike the item shop's
    // purchases, this one is not left owing.
    EXPECT_EQ(UserVO::getGold(), 500);
    EXPECT_EQ(store().getIntegerForKey("PetGold"), 500);
    EXPECT_EQ(pets()->getMyPetUsing(), 1);
    EXPECT_TRUE(pets()->petIsExists(1));
    // Switching to the new pet starts the cool-down of the one left behind, pet 0. No frame has
    // run since the button was pressed, so the stored second equals the present one.
    EXPECT_EQ(pets()->getCoolDownTime(0), static_cast<int>(DateTimeUtil::getCurrentTimeInLocal()));
    // The back key is held off from the purchase until the hatching has finished, so the player
    // cannot leave halfway through.
    EXPECT_TRUE(LayerBackStack::getInst()->isDisable());
    ASSERT_NE(hatching(), nullptr);
    seconds(0.5f);
    EXPECT_EQ(openShopCount(), 0) << "the shop removed itself";
}

TEST_F(ShopPetTest, NotEnoughCoinsLeadsToTheCoinPacks) {
    // One coin below the price of 3000, the nearest balance that must be refused.
    setProfile(2999, 5);
    int coinShops = 0;
    hooks_ += BaseMoneyView::links().openCoinShop.install([&coinShops] { ++coinShops; });
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->getShownAction(), ShopPet::kNotMoney);
    shop->getButton(ShopPet::kNotMoney)->activate();
    EXPECT_EQ(coinShops, 1);
    EXPECT_FALSE(pets()->petIsExists(1));
    EXPECT_EQ(UserVO::getGold(), 2999);
}

TEST_F(ShopPetTest, TheHatchingIsTimedFromTheEggsAnimations) {
    setProfile(200, 5);
    pets()->buyPet(1);
    ASSERT_TRUE(pets()->switchPet(1));
    int welcomed = 0;
    std::vector<Rect> photos;
    hooks_ += TranformLayout::links().welcomeNewPet.install([&welcomed] { ++welcomed; });
    hooks_ += TranformLayout::links().takePhoto.install([&photos](Rect area) { photos.push_back(area); });
    // The hatching closes its scene when it ends, so it gets one of its own on top of the house.
    SceneManager::getIns()->push(Scene::create().get());
    frames(2);
    RefPtr<TranformLayout> layout = TranformLayout::create(1);
    ASSERT_TRUE(layout && layout->getEgg());
    Director::getInstance()->getRunningScene()->addChild(layout);
    // The layout drops the egg during the test. This reference keeps it alive, so its missing
    // parent can still be checked afterwards.
    RefPtr<MySkeleton> egg(layout->getEgg());
    const float idle = egg->getTimeDuring("idle"), open = egg->getTimeDuring("open");
    // Both animations must really last a while. With lengths near zero the moments checked below
    // would run into each other and prove nothing.
    ASSERT_GT(idle, 0.5f);
    ASSERT_GT(open, 0.5f);
    const float shown = TranformLayout::petShownAfter(idle, open);
    // The egg idles twice and then opens, and the pet appears half a second before the opening
    // ends: with 1 s each that would be 2 + 1 - 0.5 = 2.5 s.
    EXPECT_FLOAT_EQ(shown, 2 * idle + open - 0.5f);

    ProfileInfo::getInstance()->setAsleep(true); // the pet left behind was in bed
    layout->startFXTransForm();
    EXPECT_TRUE(egg->isVisible());
    // Counted from the pet's appearance, the checks fall at -0.1, +0.1, +0.6 and +1.6 s. The egg's
    // end at +0.5 and the welcome at +1.5 each lie between two of them, with a margin of some
    // frames.
    seconds(shown - 0.1f);
    EXPECT_FALSE(layout->getPetNode()->isVisible());
    EXPECT_EQ(layout->getFlare(0)->isVisible(), false);
    seconds(0.2f);
    EXPECT_TRUE(layout->getPetNode()->isVisible());
    EXPECT_TRUE(layout->getFlare(1)->isVisible());
    EXPECT_NE(egg->getParent(), nullptr) << "the egg plays \"open\" to its end";
    seconds(0.5f);
    EXPECT_EQ(egg->getParent(), nullptr) << "and is gone once it has";
    EXPECT_EQ(welcomed, 0);
    seconds(1.0f);
    EXPECT_EQ(welcomed, 1) << "1.5 s after the pet appears the house takes it";
    EXPECT_TRUE(layout->isFinished());
    EXPECT_EQ(photos.size(), 1u) << "a pet just bought has its photo taken";
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
    EXPECT_FALSE(ProfileInfo::getInstance()->isAsleep()) << "the new pet is awake";
    // The default is true, so the check passes only if false was really written; a missing key
    // would fail it.
    EXPECT_FALSE(store().getBoolForKey(ProfileInfo::kSleepKey, true));
    frames(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), house_.get()) << "back to the house";
}

TEST_F(ShopPetTest, ADeclinedBigSaleGrantsNothing) {
    setProfile(200, 1);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    // Pet 0 is in use and the cards are 1, 2 and 3. The first is shown, so the card before it
    // wraps round to the last, pet 3.
    shop->onBigSale(bigSaleButton(shop->getCarousel()->getPrevCard())); // Goat, left of Rabit
    // callIn plays the store's answer as the platform would deliver it, naming the pet in its
    // JSON.
    PlatformInterface::getIns()->callIn(kCmdBigSale, R"({"success":false,"petID":3})");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, ConfigLoader::getInstance()->CFS("m_70"));
    // Pressing OK must not hatch anything either, so the callback is run before the pet, the
    // switch and the hatching are checked.
    messages_[0].onOk();
    EXPECT_FALSE(pets()->petIsExists(3));
    EXPECT_EQ(pets()->getMyPetUsing(), 0);
    EXPECT_EQ(hatching(), nullptr);
}

TEST_F(ShopPetTest, AnApprovedBigSaleHatchesThePetWhileTheShopIsOpen) {
    setProfile(200, 1);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    MenuItem* sale = bigSaleButton(shop->getCarousel()->getPrevCard());
    ASSERT_NE(sale, nullptr);
    shop->onBigSale(sale);
    // The sale passes over the level lock: the profile is at level 1 and Goat otherwise needs
    // level 15.
    PlatformInterface::getIns()->callIn(kCmdBigSale, R"({"success":true,"petID":3})");
    EXPECT_TRUE(pets()->petIsExists(3)) << "the pet is the player's as soon as the store says so";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, ConfigLoader::getInstance()->CFS("m_69"));
    messages_[0].onOk();
    // The answer itself grants the pet; the switch and the hatching wait for OK on the message.
    EXPECT_EQ(pets()->getMyPetUsing(), 3);
    EXPECT_EQ(UserVO::getGold(), 200) << "no coins for a big sale";
    EXPECT_NE(hatching(), nullptr);
}

TEST_F(ShopPetTest, ALateApprovedAnswerCreditsThePetAndCallsNoClosedShop) {
    setProfile(200, 1);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    shop->onBigSale(bigSaleButton(shop->getCarousel()->getPrevCard()));
    // The player leaves with the purchase still unanswered. The frames after it let the shop be
    // removed before the answer comes in.
    shop->onCloseShop(nullptr);
    frames(3);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), house_.get());

    PlatformInterface::getIns()->callIn(kCmdBigSale, R"({"success":true,"petID":3})");
    EXPECT_TRUE(pets()->petIsExists(3));
    ASSERT_EQ(messages_.size(), 1u);
    // This callback was made for a shop that no longer exists. It must do nothing, while the pet
    // already paid for stays with the player.
    messages_[0].onOk();
    frames(2);
    EXPECT_EQ(pets()->getMyPetUsing(), 0) << "the closed shop hatches nothing";
    EXPECT_EQ(hatching(), nullptr);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), house_.get());
}

TEST_F(ShopPetTest, SwitchingToACooledPetCostsNothingAndTheBackKeyClosesTheShop) {
    setProfile(800, 5);
    // Pet 1 is owned but has never been left, so it has no cool-down and the switch is free.
    pets()->buyPet(1);
    int reloads = 0;
    hooks_ += ShopPet::links().reloadHouse.install([&reloads] { ++reloads; });
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    back();
    frames(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), house_.get());
    EXPECT_EQ(reloads, 1) << "the house rebuilds its rooms";
    // A closed shop takes its entry off the back stack; one left behind would catch the next press
    // of the back key.
    EXPECT_EQ(LayerBackStack::getInst()->size(), 0u);

    shop = openShop();
    ASSERT_TRUE(shop);
    ASSERT_EQ(shop->getShownAction(), ShopPet::kTransform);
    shop->getButton(ShopPet::kTransform)->activate();
    EXPECT_EQ(pets()->getMyPetUsing(), 1);
    EXPECT_EQ(UserVO::getGold(), 800);
    EXPECT_NE(hatching(), nullptr);
    back();
    EXPECT_NE(hatching(), nullptr) << "the back key waits while the egg hatches";
}

TEST_F(ShopPetTest, TheOfferAsksBeforeItSendsThePurchase) {
    EXPECT_EQ(PetBigSale::question("Goat", 1.99f), "Let's buy Goat with 1.99$");
    EXPECT_EQ(PetBigSale::create(1), nullptr) << "Rabit is not offered";
}

TEST_F(ShopPetTest, APressedButtonKeepsASwipeFromStarting) {
    setProfile(3500, 5);
    ShopPet* shop = openShop();
    ASSERT_TRUE(shop);
    BtnShopPet* buy = shop->getButton(ShopPet::kBuy);
    // Pressing and releasing are called directly, without a touch. While the button is held the
    // blocker takes touches, so a finger sliding off it does not turn the carousel.
    buy->selected();
    EXPECT_TRUE(shop->getTouchBlocker()->isTouchEnabled());
    buy->unselected();
    EXPECT_FALSE(shop->getTouchBlocker()->isTouchEnabled());
}

} // namespace
} // namespace glimbo::testing
