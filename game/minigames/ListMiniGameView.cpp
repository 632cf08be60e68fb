/*
 * Shows the list of mini-games and hosts the one the player picks. A tap does not create the game:
 * onPlay() stores its id and asks for the screen to be turned, and onScreenRotateCompelete()
 * creates the controller once the turn is reported. The list then stays in the scene, hidden,
 * until the controller calls backToListGame(). selectedGameId_ and selectedGame together tell the
 * stages apart: -1 and null when idle, an id alone while the turn is awaited, both while a game is
 * up.
 */
#include "game/minigames/ListMiniGameView.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/ModelLocator.h"
#include "game/app/SceneManager.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/MiniGameText.h"
#include "game/minigames/g11/G11_MiniGameController.h"
#include "game/minigames/g22/G22_Controller.h"
#include "game/pet/PetSoundManager.h"
#include "game/rooms/RoomNavigator.h"
#include "game/shop/MoneyLayer.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"

namespace glimbo {

namespace {
// Holds the game on show, at most one, outside the list object so that the static isPlaying() and
// getSelectedGame() can reach it. The list's destructor clears it.
RefPtr<BaseMiniGameController> selectedGame;

constexpr int kPlayTag = 1;
constexpr float kCounterAt = 60;
constexpr float kIconWidth = 106;
constexpr float kIconAt = 50, kNameAt = 185, kNameWidth = 360, kPlayFromRight = 50;
constexpr Size kPlaySize{220, 86};
constexpr float kPlayScale = 0.7f, kPlayCaptionScale = 1.05f;
// The board's paper, inside its frame's outline: 38 px in from the board's sides and 82 px in from
// the ends of its bottom and top pieces.
constexpr float kPaperSide = 38, kPaperEnd = 82;
} // namespace

// The order here is the order of the rows, since a row number is used directly as an index into
// this list. A game without a controller still gets a row.
const std::vector<st_GameIconInfo>& st_GameIconInfo::getGameIconInfo() {
    static const std::vector<st_GameIconInfo> gameIconList = {
        {0, "static/game/icon/icon_puzzle.png", "Vazav Aduzo", true},
        {1, "static/game/icon/icon_ballball.png", "Vire Revevov", true},
        {3, "static/game/icon/icon_ship.png", "Vizeri RAD", true},
        {11, "static/game/icon/icon_jump.png", "Viva Ravu", true},
        {12, "static/game/icon/icon_freakingmath.png", "Rir Ezur", true},
        {22, "static/game/icon/icon_drum.png", "Zova Zozi", false},
        {23, "static/game/icon/icon_2048.png", "2048", false},
        {33, "static/game/icon/icon_nubercount.png", "1..2..3..", true},
    };
    return gameIconList;
}

// An id that is not in the list gives an empty name.
std::string st_GameIconInfo::getGameNameById(int id) {
    for (const st_GameIconInfo& game : getGameIconInfo())
        if (game.gameId == id) return game.name;
    return "";
}

// True means upright. onPlay() and the rotation callback read it with at(), which throws for a
// missing id, so a game needs its entry here before it gets a controller factory.
const std::map<int, bool>& ListMiniGameView::gameOrientation() {
    static const std::map<int, bool> portrait = {{0, true},  {1, true},   {3, false}, {11, true},
                                                 {12, true}, {22, false}, {23, true}, {33, true}};
    return portrait;
}

namespace {
// The games built so far, by id: each game adds its controller here.
using ControllerFactory = RefPtr<BaseMiniGameController> (*)();
// The one place that decides whether a game can be played: isBuilt() and createController() both
// look here, so a new entry turns its row from "Coming soon" into a PLAY button.
const std::map<int, ControllerFactory>& controllerFactories() {
    static const std::map<int, ControllerFactory> factories = {
        {G11_MiniGameController::kGameId,
         [] { return RefPtr<BaseMiniGameController>(G11_MiniGameController::create()); }},
        {G22_Controller::kGameId, [] { return RefPtr<BaseMiniGameController>(G22_Controller::create()); }},
    };
    return factories;
}
} // namespace

RefPtr<BaseMiniGameController> ListMiniGameView::createController(int gameId) {
    auto factory = controllerFactories().find(gameId);
    return factory == controllerFactories().end() ? nullptr : factory->second();
}

bool ListMiniGameView::isBuilt(int gameId) {
    return controllerFactories().count(gameId) > 0;
}

// Asking has an effect: a run in play is paused first, and the answer is read afterwards. A game
// in Playing therefore goes to Paused and the result is false. Use getSelectedGame() to look at
// the state without changing it.
bool ListMiniGameView::isPlaying() {
    if (!selectedGame) return false;
    if (selectedGame->isPlaying()) selectedGame->pauseGame();
    return selectedGame->isPlaying();
}

BaseMiniGameController* ListMiniGameView::getSelectedGame() {
    return selectedGame.get();
}

// If the list cannot be set up, the scene comes back without it rather than null.
RefPtr<Scene> ListMiniGameView::scene() {
    RefPtr<Scene> scene = Scene::create();
    if (RefPtr<ListMiniGameView> list = create()) scene->addChild(list);
    return scene;
}

RefPtr<ListMiniGameView> ListMiniGameView::create() {
    RefPtr<ListMiniGameView> list(new ListMiniGameView());
    if (!list->init()) return nullptr;
    return list;
}

ListMiniGameView::ListMiniGameView() = default;

ListMiniGameView::~ListMiniGameView() {
    LayerBackStack::getInst()->remove(this);
    PlatformInterface* bridge = PlatformInterface::getIns();
    // Cleared only while it still points here, so a listener that has since taken over is left in
    // place.
    if (bridge->getRotationListener() == this) bridge->setRotationListener(nullptr);
    if (selectedGame) {
        // The controller may live on if something else holds it, so its pointer to this list is
        // cut before the reference is dropped.
        selectedGame->setOwner(nullptr);
        selectedGame.reset();
    }
}

bool ListMiniGameView::init() {
    Director* director = Director::getInstance();
    PetSoundManager::getIns()->stopSound();
    Size visible = director->getVisibleSize();
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);

    closeMenu_ = Menu::create();
    closeMenu_->setPosition(0, 0);
    closeMenu_->setTouchPriority(kCloseMenuPriority);
    addChild(closeMenu_, 10);
    RefPtr<MenuItemImage> close = MenuItemImage::create(
        "all_gui/btn_close.png", "all_gui/btn_close_select.png", [this](MenuItem*) { onClose(); });
    close->setAnchorPoint({1, 1});
    close->setPosition(visible.width - 10, visible.height - 20);
    closeMenu_->addItem(close);

    // Filled before buildBoard(), because the table loads its rows there and each row reads its
    // entry from games_.
    games_ = st_GameIconInfo::getGameIconInfo();
    buildBoard(BackgroundNode::addListScreen(this, kTitle, "MINI GAMES"));

    RefPtr<MoneyLayer> coins = MoneyLayer::createAtGame(kCounterPriority);
    coins->setAnchorPoint({0.5f, 0.5f});
    coins->setPosition(visible.width / 2, kCounterAt);
    addChild(coins, 3);

    PlatformInterface::getIns()->setRotationListener(this);
    LayerBackStack::getInst()->push(this);
    return true;
}

void ListMiniGameView::buildBoard(const ListBoard& board) {
    // Stored before the table is created: the cell size and the positions inside a row are worked
    // out from it.
    rowWindow_ = board.window;
    table_ = TableView::create(this, rowWindow_.size);
    table_->setDirection(ScrollDirection::Vertical);
    table_->setVerticalFillOrder(VerticalFillOrder::TopDown);
    table_->setTableDelegate(this);
    table_->setTouchPriority(kTablePriority);
    table_->setPosition(rowWindow_.origin);
    board.paper->addChild(table_);
    // Last, once the delegate, direction and fill order are set, so the rows are laid out with
    // them.
    table_->reloadData();
}

Size ListMiniGameView::cellSizeForTable(TableView*) {
    return {rowWindow_.size.width, kRowHeight};
}

RefPtr<TableViewCell> ListMiniGameView::tableCellAtIndex(TableView* table, size_t idx) {
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    // A reused cell still carries the icon, name and button of the row it showed before.
    cell->removeAllChildren();
    cell->setContentSize({rowWindow_.size.width, kRowHeight});
    const st_GameIconInfo& game = games_[idx];
    float middle = kRowHeight / 2;
    // Row positions are measured on the screen; the cell starts at the paper's left edge.
    auto x = [this](float screenX) { return screenX - rowWindow_.origin.x; };

    RefPtr<Sprite> icon = Sprite::create(game.icon);
    float width = icon->getContentSize().width;
    // Brings icons of different sizes to one width: a picture 212 wide is scaled by 0.5 to 106.
    // The check avoids dividing by zero when the width is 0.
    if (width > 0) icon->setScale(kIconWidth / width);
    icon->setAnchorPoint({0, 0.5f});
    icon->setPosition(x(kIconAt), middle);
    cell->addChild(icon);

    RefPtr<LabelBMFont> name = LabelBMFont::create(game.name, MiniGameText::kMessageFont, kNameWidth);
    name->setColor(MiniGameText::kTextColor);
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(x(kNameAt), middle);
    cell->addChild(name);

    float right = x(getContentSize().width - kPlayFromRight);
    if (isBuilt(game.gameId)) {
        Rect insets(60, 26, 60, 26);
        RefPtr<Scale9Sprite> normal = Scale9Sprite::create(kPlayButton, insets);
        RefPtr<Scale9Sprite> pressed = Scale9Sprite::create(kPlayButtonPressed, insets);
        normal->setPreferredSize(kPlaySize);
        pressed->setPreferredSize(kPlaySize);
        // It has no callback because the table handles the touch: the highlight calls change its
        // look and tableCellTouched() starts the game.
        RefPtr<MenuItemSprite> play = MenuItemSprite::create(normal.get(), pressed.get(), nullptr);
        RefPtr<LabelBMFont> caption = LabelBMFont::create("PLAY", MiniGameText::kCaptionFont);
        caption->setScale(kPlayCaptionScale);
        caption->setColor(MiniGameText::kTextColor);
        caption->setPosition(kPlaySize.width / 2, kPlaySize.height / 2 + 4);
        play->addChild(caption);
        play->setScale(kPlayScale);
        play->setAnchorPoint({1, 0.5f});
        play->setPosition(right, middle);
        play->setTag(kPlayTag);
        cell->addChild(play);
    } else {
        RefPtr<LabelBMFont> soon = LabelBMFont::create("Coming soon", MiniGameText::kMessageFont);
        soon->setScale(0.7f);
        soon->setColor({255, 185, 56});
        soon->setAnchorPoint({1, 0.5f});
        soon->setPosition(right - 6, middle);
        cell->addChild(soon);
    }
    // The line sits on the row's top edge, so the first row goes without one and eight rows get
    // seven lines.
    if (idx > 0) {
        RefPtr<Node> line = BackgroundNode::getRepeatedSpriteLine(getContentSize().width - 100);
        line->setPosition(x(getContentSize().width / 2), kRowHeight);
        cell->addChild(line);
    }
    return cell;
}

void ListMiniGameView::tableCellHighlight(TableView*, TableViewCell* cell) {
    // A "Coming soon" row has no child with this tag; the cast then gives null and the row does
    // not react.
    if (auto* play = dynamic_cast<MenuItem*>(cell->getChildByTag(kPlayTag))) play->selected();
}

void ListMiniGameView::tableCellUnhighlight(TableView*, TableViewCell* cell) {
    if (auto* play = dynamic_cast<MenuItem*>(cell->getChildByTag(kPlayTag))) play->unselected();
}

void ListMiniGameView::tableCellTouched(TableView*, TableViewCell* cell) {
    onPlay(static_cast<int>(cell->getIdx()));
}

void ListMiniGameView::onPlay(int row) {
    // Besides the range check, a row whose game has no controller is ignored here, since the table
    // reports touches on those rows too.
    if (row < 0 || row >= static_cast<int>(games_.size())) return;
    int gameId = games_[static_cast<size_t>(row)].gameId;
    if (!isBuilt(gameId)) return;
    if (selectedGameId_ != -1 || selectedGame) return; // one game per press: the first is on its way
    SoundManager* sound = SoundManager::getInstance();
    sound->btnClick();
    sound->stopMusic();
    selectedGameId_ = gameId;
    // Only asks for the turn. selectedGameId_ must be set by now, as the rotation callback finds
    // out from it which game to create.
    ModelLocator::callOutCommon(gameOrientation().at(gameId));
}

// Makes the frame match the wanted direction, then sets the design size for it. A 640 by 1136
// frame asked for landscape is swapped to 1136 by 640; one that already matches is left alone. A
// square frame counts as upright.
void ListMiniGameView::fitDesignTo(bool portrait) {
    Director* director = Director::getInstance();
    Size frame = director->getFrameSize();
    // The desktop host has turned the window already; a host that has not gets the frame turned here.
    if ((frame.height >= frame.width) != portrait) director->setFrameSize({frame.height, frame.width});
    Size design = portrait ? kPortraitDesign : kLandscapeDesign;
    director->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::NoBorder);
}

// Every reported turn refits the design size, upright when no game is chosen. A game is created
// only if an id is waiting and none is up yet, so a turn during play does not start a second one.
void ListMiniGameView::onScreenRotateCompelete(int) {
    bool portrait = selectedGameId_ == -1 || gameOrientation().at(selectedGameId_);
    fitDesignTo(portrait);
    if (selectedGameId_ == -1 || selectedGame) return; // nothing awaited this turn
    RefPtr<BaseMiniGameController> game = createController(selectedGameId_);
    // A list that has left its scene has nowhere to put the game. Clearing the id lets the player
    // pick again, and the screen goes back to upright.
    if (!game || !getParent()) {
        GLIMBO_ERROR("mini-game %d could not start", selectedGameId_);
        selectedGameId_ = -1;
        ModelLocator::callOutCommon(true);
        fitDesignTo(true);
        return;
    }
    selectedGame = game;
    // Set before the game is shown, so that leaving it leads back to this list instead of merely
    // detaching the controller.
    game->setOwner(this);
    gameShown_ = true;
    getParent()->addChild(game);
    setVisible(false);
    PlatformInterface::getIns()->showInterstitialAdmob();
}

void ListMiniGameView::backToListGame() {
    gameShown_ = false;
    selectedGameId_ = -1;
    ModelLocator::callOutCommon(true);
    fitDesignTo(true); // at once: the list is laid out upright, whenever the host's answer comes
    // Moving the reference out empties selectedGame before the game is detached, so the list is
    // already free for another pick. The controller's own exitGame() is still running at this
    // point and holds a reference of its own.
    if (RefPtr<BaseMiniGameController> game = std::move(selectedGame)) {
        game->setOwner(nullptr);
        game->removeFromParent(true);
    }
    setVisible(true);
}

void ListMiniGameView::onClose() {
    if (closing_) return; // a second press while the house comes back
    closing_ = true;
    closeMenu_->setEnabled(false);
    SceneManager::getIns()->pop();
    // The navigator may not exist, in which case there is no room to reload.
    if (RoomNavigator* navigator = RoomNavigator::getInst()) navigator->reload();
    SoundManager::getInstance()->btnClick();
}

// Leaves the back stack before closing, so a further back press is not sent to a list that is on
// its way out.
void ListMiniGameView::onBackButtonPressed() {
    if (closing_) return;
    LayerBackStack::getInst()->remove(this);
    onClose();
}

void ListMiniGameView::onEnter() {
    Layer::onEnter();
    // Asked on each entry to the scene, not once per list, so the hook has to cope with repeated
    // calls.
    BaseMiniGameController::links().loadFriends();
}

} // namespace glimbo
