// Opening the house: the scene start-up runs, the room it opens in, the sleeping pet and its Zzz, and
// the back key's question.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/ui/DialogUtil.h"
#include "tests/engine/particle/ParticleTestSupport.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

using MainViewTest = HouseFixture;

// The flag is cleared first, so finding it set afterwards proves that opening the house set it. It
// is cleared again at once because it is static and would carry over into other tests.
TEST_F(MainViewTest, StartUpOpensTheHallInTheRootSceneAndCountsTheGameAsLoaded) {
    GameApp::setLoadingFinished(false);
    openHouse();
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getTag(), MainView::kSceneTag);
    // The manager must list exactly the running scene, with no second entry left over from
    // start-up.
    EXPECT_EQ(SceneManager::getIns()->getScenes(), (std::vector<Scene*>{running}));
    EXPECT_TRUE(GameApp::isLoadingFinished());
    GameApp::setLoadingFinished(false);
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kHall);
    EXPECT_EQ(Kuvo::getInst()->getParent(), room(RoomView::kHall));
    EXPECT_TRUE(Kuvo::getInst()->isVisible());
    EXPECT_NE(std::find(host_.commands.begin(), host_.commands.end(), kCmdWakeLock), host_.commands.end());
    // The status bar rides with the menus.
    EXPECT_EQ(ProfileView::getIns()->getParent(), navigator()->getTopGroup());
    // Needs and room come from the house.
    EXPECT_FALSE(ProfileInfo::links().isVisiting());
    // Both links are called, not just checked for being set, so this also proves that the house
    // installed working answers.
    EXPECT_EQ(ProfileInfo::links().currentRoom(), RoomView::kHall);
}

TEST_F(MainViewTest, APetAsleepAtLogoutIsInTheBedroomAndTheOtherRoomsPointThere) {
    // The saved sleep flag and the active energy need are set before the house opens, because
    // opening is what reads them to choose the first room and to lay the pet down.
    KeyValueStore::getInstance()->setBoolForKey("logoutIsSleep", true);
    ProfileInfo::getInstance()->energy().setIsActive(true);
    openHouse();
    ParticleSystem* zzz = navigator()->getSleepParticle();
    Kuvo* pet = Kuvo::getInst();
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kBedRoom);
    EXPECT_TRUE(pet->isVisible());
    EXPECT_EQ(pet->getParent(), room(RoomView::kBedRoom));
    EXPECT_EQ(pet->getLocalZOrder(), 37);
    EXPECT_FALSE(zzz->isVisible());

    Size visible = Director::getInstance()->getVisibleSize();
    // The room entered, with the emitter position and angle expected there.
    struct Seen {
        int room;
        float x, angle;
    };
    // In the hall the Zzz start at the left edge with angle 0; in the kitchen and the bathroom
    // they start at the right edge with angle 180. Each pair points into the screen from the side
    // where the bedroom lies.
    for (Seen expected : {Seen{RoomView::kHall, 0, 0}, Seen{RoomView::kKitchen, visible.width, 180},
                          Seen{RoomView::kBathRoom, visible.width, 180}}) {
        rooms()->changeRoom(expected.room);
        // Only the bedroom shows the pet itself; in the other rooms the particles stand in for it.
        EXPECT_FALSE(pet->isVisible()) << "room " << expected.room;
        EXPECT_TRUE(zzz->isVisible()) << "room " << expected.room;
        EXPECT_TRUE(zzz->isActive()) << "room " << expected.room;
        EXPECT_EQ(zzz->getPositionX(), expected.x) << "room " << expected.room;
        EXPECT_EQ(zzz->getConfig().angle, expected.angle) << "room " << expected.room;
    }
}

// What the player sees: the Zzz are drawn, on the side of the screen nearest the bedroom.
TEST_F(MainViewTest, TheZzzOfASleepingPetAreDrawnInTheOtherRooms) {
    KeyValueStore::getInstance()->setBoolForKey("logoutIsSleep", true);
    ProfileInfo::getInstance()->energy().setIsActive(true);
    openHouse();
    rooms()->changeRoom(RoomView::kHall);
    // The texture is what picks the Zzz out of everything else drawn in the same frames.
    Texture2D* zzz = navigator()->getSleepParticle()->getTexture();
    ASSERT_NE(zzz, nullptr);

    QuadCapturingRenderer renderer;
    // The renderer lives on this test's stack, so the director has to let go of it before the test
    // ends. It is attached for one second, enough for particles to be emitted.
    Director::getInstance()->setRenderer(&renderer);
    seconds(1);
    Director::getInstance()->setRenderer(nullptr);
    std::vector<Quad> drawn;
    // The captured quads and their textures are parallel lists: entry i of one belongs to entry i
    // of the other.
    for (size_t i = 0; i < renderer.captured.size(); ++i)
        if (renderer.textures[i] == zzz) drawn.push_back(renderer.captured[i]);
    ASSERT_FALSE(drawn.empty()) << "no Zzz drawn in the hall";
    float halfWidth = Director::getInstance()->getVisibleSize().width / 2;
    // One corner of each quad is enough to tell which half of the screen it was drawn in.
    for (const Quad& quad : drawn)
        EXPECT_LT(quad.bl.position.x, halfWidth) << "the bedroom is to the left";
}

TEST_F(MainViewTest, TheBackKeyAsksBeforeLeavingTheGame) {
    openHouse();
    // The first press only opens the question. The frames after each press give the dialog time to
    // appear or to go away before the list is read.
    Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    frames(2);
    ASSERT_EQ(DialogUtil::openDialogs().size(), 1u);
    EXPECT_EQ(DialogUtil::openDialogs().front()->getKind(), DialogUtil::kYesNo);
    Director::getInstance()->getKeypadDispatcher()->dispatchBack(); // "No"
    frames(2);
    EXPECT_TRUE(DialogUtil::openDialogs().empty());
    // Answering no leaves the main scene running.
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getTag(), MainView::kSceneTag);
}

} // namespace
} // namespace glimbo::test
