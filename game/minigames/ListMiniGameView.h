// The game list: a row for each of the eight mini-games with its icon, its name and PLAY, opened from
// the house as a scene of its own.
//
// PLAY asks the host to turn the screen to the game's orientation; once the host says it has turned,
// the list sets the design size to match (720 x 1280 or 1280 x 720), puts the game's controller on top
// of itself and hides. Leaving the game hands back here: the screen turns upright again and the list
// shows. One game starts per press: while a turn is awaited or a game runs, PLAY does nothing, and an
// answer nobody waits for starts nothing. A game that is not built yet keeps its row and says it is
// coming. A row answers a tap anywhere on it, so that a drag that starts on PLAY scrolls the list.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "game/app/LayerBackStack.h"
#include "game/app/PlatformInterface.h"
#include "game/ui/BackgroundNode.h"

#include <map>
#include <string>
#include <vector>

namespace glimbo {

class BaseMiniGameController;

// One row of the game table.
struct st_GameIconInfo {
    int gameId = -1;
    std::string icon;
    std::string name;
    bool ranked = false; // its best score goes into the player's profile on the game server

    // The eight games, in the list's order.
    static const std::vector<st_GameIconInfo>& getGameIconInfo();
    // "" for an id the table does not know.
    static std::string getGameNameById(int id);
};

class ListMiniGameView : public Layer,
                         public TableViewDataSource,
                         public TableViewDelegate,
                         public RotationListener,
                         public LayerBackStackDelegate {
public:
    static constexpr int kTouchPriority = -950;
    static constexpr int kCloseMenuPriority = -1200;
    static constexpr int kTablePriority = -1005;
    static constexpr int kCounterPriority = -1000;
    static constexpr float kRowHeight = 160;
    static constexpr Size kPortraitDesign{720, 1280};
    static constexpr Size kLandscapeDesign{1280, 720};
    static constexpr const char* kTitle = "static/all_gui/Something/Title.png";
    static constexpr const char* kPlayButton = "static/all_gui/btn_2.png";
    static constexpr const char* kPlayButtonPressed = "static/all_gui/btn_2_select.png";

    static RefPtr<Scene> scene();
    static RefPtr<ListMiniGameView> create();
    ~ListMiniGameView() override;

    // Game id -> true for a portrait game.
    static const std::map<int, bool>& gameOrientation();
    // Whether the game's controller exists in this build.
    static bool isBuilt(int gameId);
    // A new controller for the game, or null for one not built yet.
    static RefPtr<BaseMiniGameController> createController(int gameId);

    // Going to the background: pauses a run in play; true if a run is still in play after that.
    static bool isPlaying();
    static BaseMiniGameController* getSelectedGame();

    // The controller hands the visit back.
    void backToListGame();
    // The host has turned the screen (the argument is not used).
    void onScreenRotateCompelete(int);
    void onRotationDone(const std::string&) override { onScreenRotateCompelete(0); }
    // PLAY on row `row` (0 = the first game).
    void onPlay(int row);
    void onClose();
    void onBackButtonPressed() override;

    // ---- The table
    Size cellSizeForTable(TableView*) override;
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(TableView*) override { return games_.size(); }
    void tableCellTouched(TableView* table, TableViewCell* cell) override;
    void tableCellHighlight(TableView* table, TableViewCell* cell) override;
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override;

    void onEnter() override;
    bool onTouchBegan(Touch*) override { return isVisible(); }

    int getSelectedGameId() const { return selectedGameId_; }
    bool isGameShown() const { return gameShown_; }
    TableView* getTable() const { return table_.get(); }
    // The board's window onto the rows, in the list's space.
    Rect getRowWindow() const { return rowWindow_; }

private:
    ListMiniGameView();
    bool init();
    void buildBoard(const ListBoard& board);
    static void fitDesignTo(bool portrait);

    std::vector<st_GameIconInfo> games_;
    RefPtr<TableView> table_;
    RefPtr<Menu> closeMenu_;
    Rect rowWindow_;
    int selectedGameId_ = -1;
    bool gameShown_ = false;
    bool closing_ = false;
};

} // namespace glimbo
