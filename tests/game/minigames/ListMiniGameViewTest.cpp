// The game list: its eight rows, PLAY turning the screen and starting one game per press, the way
// back upright, pausing on the way to the background, and Close.
#include "tests/game/minigames/MiniGameFixture.h"

#include "engine/scene/Director.h"
#include "game/app/SceneManager.h"
#include "game/minigames/ListMiniGameView.h"
#include "game/minigames/g22/G22_Controller.h"

namespace glimbo::testing {
namespace {

// Calls the list's handlers directly, as PLAY, Close and the back key would, and checks the host's
// messages, the scene's children and the screen size. A game opens in two halves: onPlay sends the
// orientation command, and the controller appears once host_.deliver() hands over the answer, so a
// test must deliver before it looks for a game. The open game is read through static functions,
// the chosen id through the list object. Index 5 is the drum kit because the ids run 0, 1, 3, 11,
// 12, 22.
constexpr int kDrumRow = 5;

class ListMiniGameViewTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // The answer waits for deliver(), because the base fixture turns answerInsideCall off;
        // that leaves a gap in which a test can press PLAY again.
        host_.answers[kCmdOrientation] = "done";
        list_ = ListMiniGameView::create();
        scene_->addChild(list_);
        frames(1);
    }
    void TearDown() override {
        // The test's own reference goes first, then the scenes a test pushed; the base comes last
        // because it still empties scene_.
        list_.reset();
        SceneManager::getIns()->clear();
        MiniGameTest::TearDown();
    }
    // Plays the drum kit: PLAY, then the host's answer that the screen has turned.
    BaseMiniGameController* openDrums() {
        list_->onPlay(kDrumRow);
        host_.deliver();
        frames(1);
        return ListMiniGameView::getSelectedGame();
    }
    int controllersOnStage() const {
        // Picks the scene's direct children by type, so the list itself is not counted and a
        // second game would show as 2.
        int n = 0;
        for (const auto& child : scene_->getChildren())
            if (dynamic_cast<BaseMiniGameController*>(child.get())) ++n;
        return n;
    }
    static std::string rowText(TableViewCell* cell) {
        // Ends every label with a bar: a built row reads "Zova Zozi|", an unbuilt one has "Coming
        // soon|" after its name. The result follows the order of the cell's children.
        std::string text;
        for (const auto& child : cell->getChildren())
            if (auto* label = dynamic_cast<LabelBMFont*>(child.get())) text += label->getString() + "|";
        return text;
    }

    RefPtr<ListMiniGameView> list_;
};

TEST_F(ListMiniGameViewTest, ShowsTheEightGamesInOrderAndSaysWhichAreComing) {
    const std::vector<st_GameIconInfo>& games = st_GameIconInfo::getGameIconInfo();
    std::vector<int> ids;
    for (const st_GameIconInfo& game : games)
        ids.push_back(game.gameId);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 11, 12, 22, 23, 33}));
    EXPECT_EQ(st_GameIconInfo::getGameNameById(22), "Zova Zozi");
    EXPECT_EQ(st_GameIconInfo::getGameNameById(5), "");
    EXPECT_EQ(list_->getTable()->numberOfCells(), 8u);

    for (size_t row = 0; row < games.size(); ++row) {
        list_->getTable()->setContentOffset(list_->getTable()->minContainerOffset());
        // Rows 0 to 4 are read at the minimum offset and rows 5 to 7 at the maximum, since a row's
        // cell has to exist when it is asked for.
        if (row >= 5) list_->getTable()->setContentOffset(list_->getTable()->maxContainerOffset());
        TableViewCell* cell = list_->getTable()->cellAtIndex(row);
        ASSERT_NE(cell, nullptr) << row;
        // A game that becomes playable needs its id added here, and the game in row 0 must stay
        // unbuilt for the press below.
        bool built = games[row].gameId == 11 || games[row].gameId == 22;
        EXPECT_EQ(rowText(cell), games[row].name + (built ? "|" : "|Coming soon|")) << row;
    }

    // Pressing a game that is not built yet does nothing at all.
    list_->onPlay(0);
    // -1 and 8 lie just outside the valid rows 0 to 7.
    list_->onPlay(-1);
    list_->onPlay(8);
    EXPECT_EQ(count(kCmdOrientation), 0);
}

TEST_F(ListMiniGameViewTest, TheRowsAreDrawnInsideTheBoard) {
    RefPtr<Image> shot = drawFrame(scene_);
    TableViewCell* first = list_->getTable()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // The first icon (the lilac colour squares) at its place, 50 px from the screen's left.
    Vec2 icon = first->convertToWorldSpace({50 - list_->getRowWindow().origin.x + 53, 80 - 40});
    Color4B lilac = designPixel(*shot, icon);
    EXPECT_GT(lilac.b, lilac.g + 15) << int(lilac.r) << "," << int(lilac.g) << "," << int(lilac.b);
    // Below the board, the coin counter; between the board's sides, paper.
    Rect window = list_->getRowWindow();
    Color4B paper = designPixel(*shot, {window.midX(), window.maxY() - 12});
    EXPECT_GT(paper.r, 230);
    EXPECT_GT(paper.g, 220);
}

TEST_F(ListMiniGameViewTest, PlayTurnsTheScreenAndStartsOneGamePerPress) {
    list_->onPlay(kDrumRow);
    list_->onPlay(kDrumRow); // pressed again before the host has turned the screen
    // The first parameter is 0 for the turn to landscape; the turn back upright sends 1.
    EXPECT_EQ(sent(kCmdOrientation), std::vector<std::string>{"[0,0,\"\"]"});
    EXPECT_EQ(list_->getSelectedGameId(), 22);
    EXPECT_EQ(ListMiniGameView::getSelectedGame(), nullptr) << "nothing until the host has turned";
    host_.deliver();
    frames(1);
    BaseMiniGameController* game = ListMiniGameView::getSelectedGame();
    ASSERT_NE(dynamic_cast<G22_Controller*>(game), nullptr);
    EXPECT_EQ(controllersOnStage(), 1);
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1280, 720));
    Size frame = Director::getInstance()->getFrameSize();
    EXPECT_GT(frame.width, frame.height) << "a host that did not turn the frame has it turned";
    EXPECT_FALSE(list_->isVisible());
    EXPECT_TRUE(list_->isGameShown());
    EXPECT_EQ(count(kCmdInterstitial), 1);

    list_->onPlay(kDrumRow); // PLAY under the game, and a stray answer: still one game
    list_->onScreenRotateCompelete(0);
    EXPECT_EQ(controllersOnStage(), 1);
    EXPECT_EQ(count(kCmdOrientation), 1);
}

TEST_F(ListMiniGameViewTest, LeavingTheGameTurnsTheScreenBackUpright) {
    BaseMiniGameController* game = openDrums();
    ASSERT_NE(game, nullptr);
    game->getPreGame()->onStartButtonClicked();
    game->pauseGame();
    game->getPauseView()->onQuit();
    EXPECT_EQ(ListMiniGameView::getSelectedGame(), nullptr);
    EXPECT_EQ(controllersOnStage(), 0);
    EXPECT_EQ(sent(kCmdOrientation).back(), "[1,0,\"\"]");
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(720, 1280)) << "upright at once";
    EXPECT_TRUE(list_->isVisible());
    EXPECT_FALSE(list_->isGameShown());
    EXPECT_EQ(list_->getSelectedGameId(), -1);
    // This answers the same command that opens a game, but the selected id is already -1, so there
    // is none to open.
    host_.deliver(); // the host's answer to the turn back starts nothing
    frames(1);
    EXPECT_EQ(controllersOnStage(), 0);
    EXPECT_FALSE(ProfileInfo::getInstance()->fun().getIsActive());

    // Opening again shows that leaving cleared the state that makes onPlay ignore presses while a
    // game is shown.
    EXPECT_NE(openDrums(), nullptr) << "and the game can be played again";
}

TEST_F(ListMiniGameViewTest, GoingToTheBackgroundPausesOnlyARunInPlay) {
    EXPECT_FALSE(ListMiniGameView::isPlaying()) << "no game";
    BaseMiniGameController* game = openDrums();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(ListMiniGameView::isPlaying());
    EXPECT_EQ(game->getRunState(), BaseMiniGameController::RunState::Ready) << "the start screen stays";
    game->getPreGame()->onStartButtonClicked();
    // isPlaying() is more than a query: called during a run it pauses the run and then reports
    // false. In Ready or Paused it leaves the state as it was.
    EXPECT_FALSE(ListMiniGameView::isPlaying()) << "paused on the way out";
    EXPECT_EQ(game->getRunState(), BaseMiniGameController::RunState::Paused);
    EXPECT_EQ(game->getPauseView()->getParent(), game);
    EXPECT_FALSE(ListMiniGameView::isPlaying());
    EXPECT_EQ(sent(kCmdWakeLock).back(), "[0]");
}

TEST_F(ListMiniGameViewTest, CloseLeavesTheListOnceForTheHouse) {
    RefPtr<Scene> house = Scene::create();
    SceneManager::getIns()->replace(house);
    frames(1);
    RefPtr<Scene> games = ListMiniGameView::scene();
    SceneManager::getIns()->push(games);
    frames(1);
    auto* list = dynamic_cast<ListMiniGameView*>(games->getChildren().front().get());
    ASSERT_NE(list, nullptr);
    // Three requests to leave meet a stack of two scenes, the house and the list. One may pop; a
    // second pop would take the house too. `games` keeps the popped scene alive for the later
    // calls.
    list->onClose();
    list->onClose();
    list->onBackButtonPressed();
    frames(1);
    EXPECT_EQ(SceneManager::getIns()->getScenes().size(), 1u);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), house.get());
}

} // namespace
} // namespace glimbo::testing
