// The decoration screen: one room of the house with its furniture, where the player changes each
// piece. Every furniture slot of the room (a group of types that change together, such as a table
// and its chairs) has a button in the bar at the bottom and an invisible touch area over the piece;
// choosing a slot slides up the item panel (BuildItemInfo), whose arrows step through the slot's
// items, each shown in place in the room, to buy it or put an owned one in use.
//
// The room rises by 130 for the slots whose pieces sit low, so the panel does not hide them. While
// the tutorial runs only the hall's floor can be chosen. Coins spent here are handed to the pet on
// closing, which gives part of them back as coin bonuses.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/LayerBackStack.h"
#include "game/data/ItemRoomVO.h"
#include "game/shop/BuildItemInfo.h"

#include <map>
#include <string>
#include <vector>

namespace glimbo {

class Furniture;
class MoneyLayer;

// One slot of a room: its bar icon and the pressed one, its type indices (the first is bought and
// used) and where its bar button stands.
struct st_DecorSlot {
    std::string icon;
    std::string pressedIcon;
    std::vector<int> typeIndices;
    Vec2 barPosition;
};

struct BuildingRoomLinks {
    // The tutorial's guide over the screen at its decoration step.
    Hook<void(Node* screen)> showTutorialGuide{notBuiltYet("the tutorial's guide on the decoration screen")};
};

class BuildingRoom : public Layer, public BuildItemInfoDelegate, public LayerBackStackDelegate {
public:
    static constexpr int kSceneTag = 3453453;
    static constexpr int kCounterPriority = -1000;
    static constexpr int kBlockerPriority = -9999;
    static constexpr int kCloseMenuPriority = -1300;
    static constexpr int kBarPriority = -1100;
    static constexpr float kSlideSeconds = 0.26f;
    static constexpr float kRaisedBy = 130;
    static constexpr float kPanelDropBy = 150;
    static constexpr int kStepChooseSlot = 13, kStepClose = 16;
    static constexpr const char* kBadge = "all_gui/notification.png";
    static constexpr const char* kFont = "fonts/font.fnt";

    static BuildingRoomLinks& links();

    // The slots of a room by its type base (0 kitchen, 20 hall, 40 bedroom, 60 bathroom).
    static const std::vector<st_DecorSlot>& slotsOfRoom(int typeBase);
    // Whether choosing the slot of this first type raises the room.
    static bool raisesRoom(int type);

    // A scene holding the screen for a room number ("R_HALL"...), tagged kSceneTag.
    static RefPtr<Scene> scene(int room);
    static BuildingRoom* findIn(Scene* scene);
    // The ways in: the screen pushed for a room; and for a newly unlocked item, with its slot chosen
    // at the item.
    static BuildingRoom* open(int room);
    static void openAtNewItem(const st_NewItem& item);

    ~BuildingRoom() override;

    // Chooses the slot whose first type index is `typeIndex`, browsing at `position` (or where the
    // item in use is, for -1).
    void onSelectItemTypeByTag(int typeIndex, int position);
    // Steps the chosen slot's types: -1 back, +1 forward (both wrap), 0 to `position`.
    void onChangeItemCallBack(int direction, int position);
    void close();

    // ---- The panel's delegate
    void onBuildItemInfoClosed() override;
    void onStepItem(int direction) override { onChangeItemCallBack(direction, -1); }
    void onItemPutInUse() override { resetBarButtons(true); }
    void onBackButtonPressed() override { close(); }

    int getTypeBase() const { return typeBase_; }
    const std::vector<int>& getSelectedTypeIndices() const { return selected_; }
    int getBrowsingPosition(int typeIndex) const;
    // The piece that shows a type index in the room, or null.
    Furniture* getPiece(int typeIndex) const;
    BuildItemInfo* getPanel() const { return panel_.get(); }
    Node* getRoomContainer() const { return container_.get(); }
    MenuItem* getBarButton(int firstTypeIndex) const;
    MenuItem* getTouchArea(int firstTypeIndex) const;
    // The badge of a slot, shown or not, and its number.
    Node* getBadge(int firstTypeIndex) const;
    MoneyLayer* getCoinCounter() const { return coins_.get(); }
    MenuItem* getCloseButton() const { return closeButton_.get(); }

    void onExit() override;
    bool onTouchBegan(Touch*) override { return false; }

private:
    struct SlotView {
        st_DecorSlot slot;
        RefPtr<MenuItem> button;
        RefPtr<MenuItem> touchArea;
        RefPtr<Node> badge;
        RefPtr<LabelBMFont> badgeLabel;
    };

    BuildingRoom() = default;
    bool init(int room);
    void buildSlots();
    void buildSlot(SlotView& view);
    void showPiece(int typeIndex, const st_ItemRoom& record, bool flash);
    void showBadge(SlotView& view);
    SlotView* slotOf(int firstTypeIndex);
    const SlotView* slotOf(int firstTypeIndex) const;
    bool slotEnabled(const SlotView& view) const;
    void resetBarButtons(bool keepSelected);
    void moveRoom(bool raised);
    const std::vector<st_ItemRoom>& tableOf(int typeIndex) const;

    int room_ = 0;
    int typeBase_ = 0;
    std::vector<std::vector<st_ItemRoom>> tables_; // by type index, ordered by id
    std::vector<int> positions_;                   // by type index
    std::map<int, RefPtr<Furniture>> pieces_;      // by type index
    std::vector<int> selected_;                    // the chosen slot's type indices
    std::vector<SlotView> slots_;
    int goldAtOpen_ = 0;
    bool closed_ = false;
    RefPtr<Node> container_;
    RefPtr<Node> canvas_;
    RefPtr<Menu> bar_;
    RefPtr<Menu> closeMenu_;
    RefPtr<MenuItem> closeButton_;
    RefPtr<BuildItemInfo> panel_;
    RefPtr<MoneyLayer> coins_;
};

} // namespace glimbo
