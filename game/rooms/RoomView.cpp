// The four rooms and what furnishes them.
#include "game/rooms/RoomView.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "game/data/ConfigLoader.h"
#include "game/data/ItemRoomVO.h"
#include "game/rooms/BacteriaItem.h"
#include "game/rooms/BathRoom.h"
#include "game/rooms/BedRoom.h"
#include "game/rooms/Hall.h"
#include "game/rooms/Kitchen.h"
#include "game/ui/DialogUtil.h"

namespace glimbo {

namespace {
// Creates the four rooms, keeps them by room number and fills them with the player's furniture or
// a friend's. init() makes and furnishes the rooms first, then creates the navigator with this
// view as its delegate; changeRoom() goes through that navigator, and setIdRoom() records the room
// number it is given. The view also sits on the back stack while it is on screen, so the back key
// can ask about leaving the game.
RoomView* instance = nullptr;
constexpr int kTouchPriority = -500;
} // namespace

RoomView::Links& RoomView::links() {
    static Links hooks;
    return hooks;
}

RoomView* RoomView::getInstance() {
    return instance;
}

RefPtr<RoomView> RoomView::create() {
    RefPtr<RoomView> view(new RoomView());
    view->init();
    return view;
}

RoomView::RoomView() {
    instance = this;
}

RoomView::~RoomView() {
    // A newer view's constructor may already have taken over the pointer; the destruction of an
    // older view must not clear it.
    if (instance == this) instance = nullptr;
    LayerBackStack::getInst()->remove(this);
}

bool RoomView::init() {
    setContentSize(Director::getInstance()->getWinSize());
    // Slots are filled by room number, not in creation order: the kitchen goes in slot 1 and the
    // hall in slot 0, the same index getRoomAt() uses.
    rooms_[kKitchen] = Kitchen::create(this).get();
    rooms_[kBedRoom] = BedRoom::create(this).get();
    rooms_[kBathRoom] = BathRoom::create(this).get();
    rooms_[kHall] = Hall::create(this).get();
    // All four slots must be filled by now, because this call uses each of them without a null
    // test.
    initDefaultUI();
    navigator_ = RoomNavigator::create(this);
    addChild(navigator_);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

BaseRoom* RoomView::getRoomAt(int index) const {
    if (index < 0 || index >= kRoomCount) return nullptr;
    return rooms_[static_cast<size_t>(index)].get();
}

void RoomView::setIdRoom(int number) {
    // navigator_ is still null until init() has assigned it, so the test below also covers a call
    // made before then.
    currentRoomId_ = number;
    // The foam left in the bathroom goes as soon as another room is shown.
    if (navigator_ && !navigator_->isVisiting() && number != kBathRoom)
        static_cast<BathRoom*>(rooms_[kBathRoom].get())->removeAllBubble();
}

void RoomView::changeRoom(int number) {
    if (number < 0 || number >= kRoomCount) {
        GLIMBO_WARN("no room %d; the house stays in room %d", number, RoomNavigator::currentRoom);
        return;
    }
    // reload() is not given the number, so currentRoom has to hold the new room before the call.
    RoomNavigator::currentRoom = number;
    navigator_->reload();
}

void RoomView::initDefaultUI() {
    for (int room : {kBedRoom, kBathRoom, kKitchen, kHall}) {
        // Emptying first lets resetRoom() run again and again without doubling the furniture.
        rooms_[static_cast<size_t>(room)]->cleanRoom();
        rooms_[static_cast<size_t>(room)]->buildPlayerItems();
    }
}

int RoomView::roomOfType(int type) {
    // Integer division rounds toward zero, so without this test type -5 would give block 0, the
    // kitchen.
    if (type < 0) return -1;
    static const int blocks[] = {kKitchen, kHall, kBedRoom, kBathRoom};
    // Type 67 gives block 3, the bathroom; type 80 gives block 4, which is past the table and
    // returns -1.
    int block = type / ItemRoomVO::kTypesPerRoom;
    return block < 4 ? blocks[block] : -1;
}

void RoomView::setItemRoomOfFriends(const std::vector<int>& itemIds) {
    for (auto& room : rooms_)
        room->cleanRoom();
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    for (int listed : itemIds) {
        if (listed < 0 || !catalogue->getItem(listed)) {
            GLIMBO_WARN("friend's room item %d is not in the catalogue; skipped", listed);
            continue;
        }
        for (int id : catalogue->getListItemChildByItemParent(listed)) {
            // An item id carries its type in front of the last two digits: 6703 is type 67, which
            // roomOfType() puts in the bathroom.
            int room = roomOfType(id / 100);
            if (room < 0) {
                GLIMBO_LOG("friend's item %d belongs to no room; skipped", id);
                continue;
            }
            rooms_[static_cast<size_t>(room)]->placeFriendItem(id);
        }
    }
}

void RoomView::setBacteria(int kind, Vec2 point) {
    // Any kind other than kLarge gets the small count. A germ that create() returns as null is
    // left out and the loop goes on.
    int count = kind == BacteriaItem::kLarge ? BacteriaItem::kLargeCount : BacteriaItem::kSmallCount;
    for (int index = 0; index < count; ++index)
        if (RefPtr<BacteriaItem> germ = BacteriaItem::create(kind, point, index)) addChild(germ);
}

void RoomView::showShop() {
    links().showShop();
}

void RoomView::showGame() {
    links().showGame();
}

void RoomView::onEnter() {
    Layer::onEnter();
    // The flag keeps a repeated onEnter() from pushing the view twice; onExit() clears it so the
    // next entry pushes again.
    if (!onBackStack_) {
        LayerBackStack::getInst()->push(this);
        onBackStack_ = true;
    }
}

void RoomView::onExit() {
    LayerBackStack::getInst()->remove(this);
    onBackStack_ = false;
    Layer::onExit();
}

void RoomView::onBackButtonPressed() {
    if (navigator_ && navigator_->isVisiting()) return;
    std::string question = ConfigLoader::getInstance()->CFS("m_exit");
    // Used when the configuration gives no text for the question.
    if (question.empty()) question = "Are you sure that you want to leave this game?";
    DialogUtil::showDialog(
        question,
        [](Node*) {
            if (Application* app = Application::getInstance()) app->quit();
        },
        nullptr, DialogUtil::kYesNo);
}

} // namespace glimbo
