// The decoration screen: the room on its canvas, the slot bar and touch areas, browsing the slots'
// items in place, and closing with the refund handed to the pet.
#include "game/shop/BuildingRoom.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/SceneManager.h"
#include "game/data/ConfigConstance.h"
#include "game/data/UserVO.h"
#include "game/pet/Kuvo.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/BaseRoom.h"
#include "game/rooms/Furniture.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "game/shop/MoneyLayer.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BrightTo.h"
#include "game/ui/SpriteWithColor.h"

#include <algorithm>

namespace glimbo {

namespace {
// Tags by which a running action is found or stopped, so that a repeated tap does not start a
// second one beside it.
constexpr int kPanelSlideTag = 71, kRoomSlideTag = 72, kPulseTag = 73, kFlashTag = 74;
constexpr int kPanelZOrder = 50, kBarZOrder = 40, kCounterZOrder = 60, kCloseZOrder = 70;
constexpr float kPulseScale = 0.9f, kPulseSeconds = 0.35f;
constexpr float kFlashBrightness = 0.2f, kFlashIn = 0.25f, kFlashPause = 0.1f, kFlashOut = 0.6f;
constexpr float kCloseInset = 15;
constexpr float kCounterBelowTop = 30;
// Measured in the bar button's own coordinates, since the badge is its child.
constexpr Vec2 kBadgeAt{100, 110};
constexpr Color4B kCanvasPaper{255, 240, 222, 255};

int constant(const char* name) {
    return ConfigConstance::getIns()->getConstant(name);
}
} // namespace

// One set of hooks, created at first use and shared by every decoration screen.
BuildingRoomLinks& BuildingRoom::links() {
    static BuildingRoomLinks hooks;
    return hooks;
}

// The slots by type base, as init assigns them: 0 kitchen, 20 hall, 40 bedroom, 60 bathroom. Type
// indices count from that base, so the hall's slot {2, 7} covers types 22 and 27, which are
// browsed together. The first index leads: it identifies the slot and supplies its touch area and
// badge. An unknown base gives an empty list.
const std::vector<st_DecorSlot>& BuildingRoom::slotsOfRoom(int typeBase) {
    static const std::map<int, std::vector<st_DecorSlot>> slots = {
        {0,
         {{"static/all_gui/LockerRoom/icon_ban.png",
           "static/all_gui/LockerRoom/icon_ban_select.png",
           {0},
           {150, 135}},
          {"static/all_gui/LockerRoom/icon_wall.png",
           "static/all_gui/LockerRoom/icon_wall_select.png",
           {1},
           {300, 142}},
          {"static/all_gui/LockerRoom/icon_tulanh.png",
           "static/all_gui/LockerRoom/icon_tulanh_select.png",
           {2},
           {450, 142}},
          {"static/all_gui/LockerRoom/icon_tubep.png",
           "static/all_gui/LockerRoom/icon_tubep_select.png",
           {3, 4},
           {600, 135}}}},
        {20,
         {{"static/all_gui/LockerRoom/icon_san.png",
           "static/all_gui/LockerRoom/icon_san_select.png",
           {0},
           {72, 128}},
          {"static/all_gui/LockerRoom/icon_picture.png",
           "static/all_gui/LockerRoom/icon_picture_select.png",
           {1},
           {532, 138}},
          {"static/all_gui/LockerRoom/icon_wall.png",
           "static/all_gui/LockerRoom/icon_wall_select.png",
           {3},
           {647, 128}},
          {"static/all_gui/LockerRoom/icon_tivi.png",
           "static/all_gui/LockerRoom/icon_tivi_select.png",
           {5},
           {187, 138}},
          {"static/all_gui/LockerRoom/icon_window.png",
           "static/all_gui/LockerRoom/icon_window_select.png",
           {6},
           {417, 142}},
          {"static/all_gui/LockerRoom/icon_ghe.png",
           "static/all_gui/LockerRoom/icon_ghe_select.png",
           {2, 7},
           {302, 142}}}},
        {60,
         {{"static/all_gui/LockerRoom/icon_shower.png",
           "static/all_gui/LockerRoom/icon_shower_select.png",
           {8, 1, 2, 0},
           {230, 142}},
          {"static/all_gui/LockerRoom/icon_san.png",
           "static/all_gui/LockerRoom/icon_san_select.png",
           {5},
           {100, 133}},
          {"static/all_gui/LockerRoom/icon_towel.png",
           "static/all_gui/LockerRoom/icon_towel_select.png",
           {4},
           {360, 145}},
          {"static/all_gui/LockerRoom/icon_wall.png",
           "static/all_gui/LockerRoom/icon_wall_select.png",
           {6},
           {620, 133}},
          {"static/all_gui/LockerRoom/icon_soap.png",
           "static/all_gui/LockerRoom/icon_soap_select.png",
           {7, 3},
           {490, 142}}}},
        {40,
         {{"static/all_gui/LockerRoom/icon_san.png",
           "static/all_gui/LockerRoom/icon_san_select.png",
           {0},
           {72, 128}},
          {"static/all_gui/LockerRoom/icon_wall.png",
           "static/all_gui/LockerRoom/icon_wall_select.png",
           {1},
           {647, 128}},
          {"static/all_gui/LockerRoom/icon_giuong.png",
           "static/all_gui/LockerRoom/icon_giuong_select.png",
           {2, 3},
           {187, 138}},
          {"static/all_gui/LockerRoom/icon_goi.png",
           "static/all_gui/LockerRoom/icon_goi_select.png",
           {4, 5},
           {302, 142}},
          {"static/all_gui/LockerRoom/icon_lamp.png",
           "static/all_gui/LockerRoom/icon_lamp.png",
           {6, 7},
           {417, 142}},
          {"static/all_gui/LockerRoom/icon_picture.png",
           "static/all_gui/LockerRoom/icon_picture_select.png",
           {8},
           {532, 138}}}},
    };
    static const std::vector<st_DecorSlot> none;
    auto found = slots.find(typeBase);
    return found != slots.end() ? found->second : none;
}

// Takes full types, base plus index, not the indices within a room. The list holds the types for
// which the room slides up when their slot is opened.
bool BuildingRoom::raisesRoom(int type) {
    static const int low[] = {0, 20, 22, 25, 40, 42, 44, 46, 65, 68};
    return std::find(std::begin(low), std::end(low), type) != std::end(low);
}

// The view is added under kSceneTag, by which findIn gets it back. If init refused, the scene
// would stay empty and findIn would return null.
RefPtr<Scene> BuildingRoom::scene(int room) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<BuildingRoom> view(new BuildingRoom());
    if (view->init(room)) scene->addChild(view, 0, kSceneTag);
    return scene;
}

BuildingRoom* BuildingRoom::findIn(Scene* scene) {
    return scene ? dynamic_cast<BuildingRoom*>(scene->getChildByTag(kSceneTag)) : nullptr;
}

BuildingRoom* BuildingRoom::open(int room) {
    // Held here so the scene is still alive for findIn after the push.
    RefPtr<Scene> screen = scene(room);
    SceneManager::getIns()->push(screen.get());
    return findIn(screen.get());
}

// The item's typeIndex counts within its room, and its position is a place in that type's table. A
// negative room or index means there is no such item, and no screen opens.
void BuildingRoom::openAtNewItem(const st_NewItem& item) {
    if (item.room < 0 || item.typeIndex < 0) {
        GLIMBO_WARN("no room item unlocked at this level to decorate with");
        return;
    }
    if (BuildingRoom* screen = open(item.room)) screen->onSelectItemTypeByTag(item.typeIndex, item.position);
}

// init put the bare pointer on the back stack, so it must come off before the object is gone, also
// when the screen ends without close().
BuildingRoom::~BuildingRoom() {
    if (LayerBackStack* keys = Singleton<LayerBackStack>::find()) keys->remove(this);
}

bool BuildingRoom::init(int room) {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    Size win = director->getWinSize();
    setContentSize(win);
    room_ = room;

    TutorialManager* tutorial = TutorialManager::getIns();
    if (tutorial->getcurrentTutID() == kStepChooseSlot) links().showTutorialGuide(this);

    coins_ = MoneyLayer::createAtShop(kCounterPriority);
    coins_->setAnchorPoint({0, 1});
    coins_->setPosition(origin.x + kCloseInset, origin.y + visible.height - kCounterBelowTop);
    addChild(coins_, kCounterZOrder);

    panel_ = BuildItemInfo::create(this);
    // Starts one panel height below the visible bottom, from where a chosen slot slides it up.
    panel_->setPosition(origin.x + visible.width / 2, origin.y - panel_->getContentSize().height);
    panel_->setVisible(false);
    addChild(panel_, kPanelZOrder);

    // The room hangs from the bottom centre like the house's, scaled to the visible height.
    container_ = Node::create();
    // The container carries the slides and the canvas inside it the scale and centring, so
    // moveRoom can change one without disturbing the other.
    container_->setPosition(0, origin.y);
    addChild(container_);
    Color4B paper = kCanvasPaper;
    // Takes the paper colour from the same room in the house when there is one; otherwise the
    // default paper stays.
    if (RoomView* house = RoomView::getInstance())
        if (BaseRoom* shown = house->getRoomAt(room)) {
            Color3B colour = shown->getColor();
            paper = {colour.r, colour.g, colour.b, 255};
        }
    canvas_ = LayerColor::create(paper, BaseRoom::kWidth, BaseRoom::kHeight).get();
    canvas_->setIgnoreAnchorPointForPosition(false);
    canvas_->setAnchorPoint({0.5f, 0});
    canvas_->setPosition(win.width / 2, 0);
    // The height sets the scale for both directions: were kHeight 1000, a visible height of 1250
    // would give 1.25. A height of zero falls back to 1, as a scale of 0 would make the room
    // vanish.
    canvas_->setScale(visible.height > 0 ? visible.height / BaseRoom::kHeight : 1);
    container_->addChild(canvas_);

    closeMenu_ = Menu::create();
    closeMenu_->setPosition(0, 0);
    closeMenu_->setTouchPriority(kCloseMenuPriority);
    addChild(closeMenu_, kCloseZOrder);
    closeButton_ =
        MenuItemImage::create("all_gui/btn_close.png", "all_gui/btn_close_select.png", [this](MenuItem*) {
            close();
        }).get();
    closeButton_->setAnchorPoint({1, 1});
    closeButton_->setPosition(origin.x + visible.width - kCloseInset,
                              origin.y + visible.height - kCloseInset);
    closeMenu_->addItem(closeButton_.get());

    bar_ = Menu::create();
    bar_->setPosition(origin);
    bar_->setTouchPriority(kBarPriority);
    addChild(bar_, kBarZOrder);

    if (room == constant("R_HALL"))
        typeBase_ = 20;
    else if (room == constant("R_KITCHEN"))
        typeBase_ = 0;
    else if (room == constant("R_BATHROOM"))
        typeBase_ = 60;
    else if (room == constant("R_BEDROOM"))
        typeBase_ = 40;
    else
        GLIMBO_WARN("room %d has nothing to decorate; the kitchen is shown", room);
    // Needs typeBase_, canvas_ and bar_, so it comes after all three are set.
    buildSlots();

    // close() measures what was spent against this balance.
    goldAtOpen_ = UserVO::getGold();
    LayerBackStack::getInst()->push(this);
    return true;
}

// Copies the catalogue's records into one table per type index. The map is walked in rising id
// order, and browsing positions are indices into that order. A type the catalogue lacks keeps an
// empty table, which the other methods skip.
void BuildingRoom::buildSlots() {
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    tables_.assign(ItemRoomVO::kTypesPerRoom, {});
    positions_.assign(ItemRoomVO::kTypesPerRoom, 0);
    for (int index = 0; index < ItemRoomVO::kTypesPerRoom; ++index)
        if (const std::map<int, st_ItemRoom>* table = catalogue->getItemsOfType(typeBase_ + index))
            for (const auto& [id, record] : *table)
                tables_[static_cast<size_t>(index)].push_back(record);

    for (const st_DecorSlot& slot : slotsOfRoom(typeBase_)) {
        // Stored first and filled in place, so buildSlot writes to the kept view and not to a
        // temporary.
        slots_.push_back({slot, nullptr, nullptr, nullptr, nullptr});
        buildSlot(slots_.back());
    }
}

// Places the piece in use for every type of the slot, then builds one bar button, one touch area
// and one badge for the slot as a whole, all under its first type.
void BuildingRoom::buildSlot(SlotView& view) {
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    for (int index : view.slot.typeIndices) {
        const std::vector<st_ItemRoom>& table = tableOf(index);
        if (table.empty()) continue;
        // An item in use that the table lacks (a save from another version) shows the first one.
        int using_ = catalogue->getItemUsingByType(typeBase_ + index);
        auto found = std::find_if(table.begin(), table.end(),
                                  [using_](const st_ItemRoom& record) { return record.id == using_; });
        if (found == table.end())
            GLIMBO_WARN("room item %d in use is not among type %d's; its first is shown", using_,
                        typeBase_ + index);
        size_t position = found == table.end() ? 0 : static_cast<size_t>(found - table.begin());
        // Browsing starts at the piece on show, so the first arrow tap moves to its neighbour.
        positions_[static_cast<size_t>(index)] = static_cast<int>(position);
        showPiece(index, table[position], false);
    }

    int first = view.slot.typeIndices.front();
    // The handler keeps the type index, not the view, and looks the slot up again at each tap.
    // Position -1 leaves the browsing position as it was.
    view.button = MenuItemImage::create(view.slot.icon, view.slot.pressedIcon, [this, first](MenuItem*) {
                      onSelectItemTypeByTag(first, -1);
                  }).get();
    view.button->setAnchorPoint({0.5f, 0});
    view.button->setPosition(view.slot.barPosition);
    view.button->setTag(first);
    bar_->addItem(view.button.get());

    NodeButtonConfig area = ConfigConstance::getIns()->getNodeBtnByType(typeBase_ + first);
    // Each area has a menu of its own because depth and touch priority are set per menu. The
    // priority follows the depth: z 5 gives -1005 and z 8 gives -1008.
    RefPtr<Menu> areaMenu = Menu::create();
    areaMenu->setPosition(0, 0);
    areaMenu->setTouchPriority(-(area.z + 1000));
    canvas_->addChild(areaMenu, area.z);
    view.touchArea = MenuItem::create([this, first](MenuItem*) { onSelectItemTypeByTag(first, -1); });
    // Anchored at its lower left corner, so the rectangle's origin can serve directly as the
    // position.
    view.touchArea->setAnchorPoint({0, 0});
    view.touchArea->setContentSize(area.rect.size);
    view.touchArea->setPosition(area.rect.origin);
    view.touchArea->setTag(first);
    areaMenu->addItem(view.touchArea.get());

    view.badge = Sprite::create(kBadge).get();
    view.badge->setPosition(kBadgeAt);
    view.button->addChild(view.badge, 1);
    view.badgeLabel = LabelBMFont::create("", kFont);
    view.badgeLabel->setPosition(view.badge->getContentSize().width / 2,
                                 view.badge->getContentSize().height / 2 + 2);
    view.badge->addChild(view.badgeLabel);
    showBadge(view);

    bool enabled = slotEnabled(view);
    view.button->setEnabled(enabled);
    view.touchArea->setEnabled(enabled);
}

// An index out of range gives a shared empty table, so callers need only test for empty.
const std::vector<st_ItemRoom>& BuildingRoom::tableOf(int typeIndex) const {
    static const std::vector<st_ItemRoom> none;
    return typeIndex >= 0 && static_cast<size_t>(typeIndex) < tables_.size()
               ? tables_[static_cast<size_t>(typeIndex)]
               : none;
}

// Swaps the piece drawn for one type: the old node leaves the canvas before the new one is added
// at its record's depth. If creation fails, the type keeps a null entry and nothing is drawn for
// it, which getPiece then returns.
void BuildingRoom::showPiece(int typeIndex, const st_ItemRoom& record, bool flash) {
    auto old = pieces_.find(typeIndex);
    if (old != pieces_.end() && old->second) old->second->removeFromParent();
    RefPtr<Furniture> piece = Furniture::create(record.id, true);
    pieces_[typeIndex] = piece;
    if (!piece) return; // logged
    canvas_->addChild(piece, record.zOrder);
    if (flash && piece->getSprite()) {
        // Brightens to 0.2 in 0.25 s, holds for 0.1 s and fades back in 0.6 s, 0.95 s in all, to
        // show which piece changed.
        RefPtr<Action> blink =
            Sequence::create(BrightTo::create(kFlashIn, kFlashBrightness), DelayTime::create(kFlashPause),
                             BrightTo::create(kFlashOut, 0));
        blink->setTag(kFlashTag);
        piece->getSprite()->runAction(blink);
    }
}

// Counts the new items of the slot's first type only and hides the badge at zero.
void BuildingRoom::showBadge(SlotView& view) {
    int fresh = ItemRoomVO::getIns()->getTotalNewItemByType(typeBase_ + view.slot.typeIndices.front());
    view.badgeLabel->setString(std::to_string(fresh));
    view.badge->setVisible(fresh > 0);
}

// Until the tutorial is complete, only the slot led by the H_FLOOR type can be used.
bool BuildingRoom::slotEnabled(const SlotView& view) const {
    if (TutorialManager::getIns()->isComplete()) return true;
    return typeBase_ + view.slot.typeIndices.front() == constant("H_FLOOR");
}

BuildingRoom::SlotView* BuildingRoom::slotOf(int firstTypeIndex) {
    for (SlotView& view : slots_)
        if (view.slot.typeIndices.front() == firstTypeIndex) return &view;
    return nullptr;
}

const BuildingRoom::SlotView* BuildingRoom::slotOf(int firstTypeIndex) const {
    // Reuses the search above, which changes nothing itself; the result is const again for the
    // caller.
    return const_cast<BuildingRoom*>(this)->slotOf(firstTypeIndex);
}

// Opens a slot: panel up, room to its height, button pulsing, then the pieces and panel filled
// through onChangeItemCallBack. A position of 0 or more jumps to that item, as for a newly
// unlocked one; -1 stays at the item last browsed.
void BuildingRoom::onSelectItemTypeByTag(int typeIndex, int position) {
    SlotView* view = slotOf(typeIndex);
    if (!view) {
        // A level's new item may be a child type: its slot is the one that holds it.
        for (SlotView& candidate : slots_)
            if (std::find(candidate.slot.typeIndices.begin(), candidate.slot.typeIndices.end(), typeIndex) !=
                candidate.slot.typeIndices.end())
                view = &candidate;
    }
    if (!view || !slotEnabled(*view) || closed_) return;
    SoundManager::getInstance()->btnClick();
    TutorialManager::getIns()->setStepComplete(kStepChooseSlot);

    Director* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    panel_->setVisible(true);
    // A slide up already under way is left to finish. The slide down carries no tag, so it is not
    // found here and is stopped, or its closing Hide would take the panel away again.
    if (!panel_->getActionByTag(kPanelSlideTag)) {
        panel_->stopAllActions();
        RefPtr<Action> slide =
            MoveTo::create(kSlideSeconds, {origin.x + director->getVisibleSize().width / 2, origin.y});
        slide->setTag(kPanelSlideTag);
        panel_->runAction(slide);
    }
    moveRoom(raisesRoom(typeBase_ + view->slot.typeIndices.front()));

    // Every button is reset, the chosen one included, so a second tap on the same slot does not
    // add a second pulse.
    resetBarButtons(false);
    view->button->selected();
    RefPtr<Action> pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulseSeconds, kPulseScale), ScaleTo::create(kPulseSeconds, 1)));
    pulse->setTag(kPulseTag);
    view->button->runAction(pulse);
    // Must be set before the next call, which returns at once when nothing is selected.
    selected_ = view->slot.typeIndices;
    onChangeItemCallBack(0, position);
}

// The target is an absolute height, so raising an already raised room does not lift it further.
// The running slide is stopped first, or two would pull at the same node.
void BuildingRoom::moveRoom(bool raised) {
    container_->stopActionByTag(kRoomSlideTag);
    float y = Director::getInstance()->getVisibleOrigin().y + (raised ? kRaisedBy : 0);
    RefPtr<Action> slide = MoveTo::create(kSlideSeconds, {0, y});
    slide->setTag(kRoomSlideTag);
    container_->runAction(slide);
}

// With keepSelected the button of the open slot goes on pulsing; the others return to full size
// and their unpressed picture.
void BuildingRoom::resetBarButtons(bool keepSelected) {
    for (SlotView& view : slots_) {
        bool chosen = keepSelected && !selected_.empty() && view.slot.typeIndices == selected_;
        if (chosen) continue;
        view.button->stopActionByTag(kPulseTag);
        view.button->setScale(1);
        view.button->unselected();
    }
}

int BuildingRoom::getBrowsingPosition(int typeIndex) const {
    return typeIndex >= 0 && static_cast<size_t>(typeIndex) < positions_.size()
               ? positions_[static_cast<size_t>(typeIndex)]
               : -1;
}

// Moves every type of the open slot together: a direction steps, wrapping at the ends, and
// direction 0 goes to the given position. It then shows the pieces and passes the records to the
// panel, the slot's leading type first.
void BuildingRoom::onChangeItemCallBack(int direction, int position) {
    if (selected_.empty()) return;
    std::vector<st_ItemRoom> records;
    std::vector<int> types;
    for (int index : selected_) {
        const std::vector<st_ItemRoom>& table = tableOf(index);
        if (table.empty()) continue;
        int count = static_cast<int>(table.size());
        // A reference, so the step is remembered in positions_ for the next visit to the slot.
        int& at = positions_[static_cast<size_t>(index)];
        // Adding count keeps the remainder from going negative: in a table of 5, stepping back
        // from 0 gives (0 - 1 + 5) % 5 = 4, and forward from 4 gives 0. A requested position of 9
        // is cut to the last index, 4.
        if (direction < 0)
            at = (at - 1 + count) % count;
        else if (direction > 0)
            at = (at + 1) % count;
        else if (position >= 0)
            at = std::min(position, count - 1);
        records.push_back(table[static_cast<size_t>(at)]);
        types.push_back(typeBase_ + index);
    }
    if (records.empty()) return;

    // types holds full types and showPiece wants the index in the room, so the base comes off
    // again: 27 in the hall becomes 7.
    for (size_t i = 0; i < records.size(); ++i)
        showPiece(types[i] - typeBase_, records[i], true);

    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    const st_ItemRoom& first = records.front();
    // Seeing an item is enough to end its newness, without buying it. The badge is read again only
    // after the catalogue has been updated.
    if (catalogue->isNew(first.id)) {
        catalogue->updateTotalNewItemByType(first.type);
        catalogue->setState(first.id, false);
        if (SlotView* view = slotOf(selected_.front())) showBadge(*view);
    }
    panel_->updateInfo(records, types);
}

void BuildingRoom::onBuildItemInfoClosed() {
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // Ends a slide up still running, which would work against the slide down. It also removes the
    // tag, so the next slot chosen starts a new slide.
    panel_->stopAllActions();
    Vec2 below{panel_->getPositionX(), origin.y - panel_->getContentSize().height};
    panel_->runAction(
        Sequence::create(MoveTo::create(kSlideSeconds, below - Vec2(0, kPanelDropBy)), Hide::create()));
    // Cleared at once, so the panel goes down without buttons that could still be tapped.
    panel_->clear();
    moveRoom(false);
    // With nothing selected, onChangeItemCallBack does nothing until a slot is chosen again.
    selected_.clear();
    resetBarButtons(false);
}

// Like the touch area and badge getters, this wants the slot's first type index; another index of
// the slot gives null. getPiece below takes any index.
MenuItem* BuildingRoom::getBarButton(int firstTypeIndex) const {
    const SlotView* view = slotOf(firstTypeIndex);
    return view ? view->button.get() : nullptr;
}

MenuItem* BuildingRoom::getTouchArea(int firstTypeIndex) const {
    const SlotView* view = slotOf(firstTypeIndex);
    return view ? view->touchArea.get() : nullptr;
}

Node* BuildingRoom::getBadge(int firstTypeIndex) const {
    const SlotView* view = slotOf(firstTypeIndex);
    return view ? view->badge.get() : nullptr;
}

Furniture* BuildingRoom::getPiece(int typeIndex) const {
    auto found = pieces_.find(typeIndex);
    return found != pieces_.end() ? found->second.get() : nullptr;
}

// The order matters: debts are settled, spending is measured, the screen is popped, and only then
// does the house rebuild itself from the items now in use. The guard makes a second tap or back
// press do nothing.
void BuildingRoom::close() {
    if (closed_ || !closeMenu_->isEnabled()) return;
    closed_ = true;
    closeMenu_->setEnabled(false);
    LayerBackStack::getInst()->remove(this);
    // Coins still waiting for the countdown must leave the balance first, or the sum below would
    // miss them.
    panel_->minusGold();
    // Opened with 1000 and bought for 150 and 200: the balance is now 650 and the pet is given
    // 350. When the balance has not fallen, nothing is handed over.
    int spent = goldAtOpen_ - UserVO::getGold();
    if (spent > 0)
        if (Kuvo* pet = Kuvo::getInst()) pet->setRewardCoins(spent);
    // The pop may release this screen, so the lines after it use no members.
    SceneManager::getIns()->pop();
    if (RoomNavigator* house = RoomNavigator::getInst()) house->reload();
    if (RoomView* rooms = RoomView::getInstance()) rooms->resetRoom();
    SoundManager::getInstance()->btnClick();
    if (TutorialManager::getIns()->setStepComplete(kStepClose)) RoomNavigator::resetKuvo();
}

void BuildingRoom::onExit() {
    // Base 20 is the hall, whose window and sofa types are read here. The pet gets the items in
    // use, not those merely browsed.
    if (typeBase_ == 20)
        if (Kuvo* pet = Kuvo::getInst()) {
            ItemRoomVO* catalogue = ItemRoomVO::getIns();
            pet->updatePosItem(catalogue->getItemUsingByType(constant("H_WINDOW")),
                               catalogue->getItemUsingByType(constant("H_SOFA")));
        }
    Layer::onExit();
}

} // namespace glimbo
