// Menu items and the menu's touch tracking.
#include "engine/scene/Menu.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace glimbo {

// ---- MenuItem

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item(new MenuItem());
    item->callback_ = std::move(callback);
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this); // the callback may remove the menu
    // The call runs on a copy, so a callback that calls setCallback() on this item does not
    // destroy the function being executed.
    Callback callback = callback_;
    callback(this);
}

// ---- MenuItemSprite

RefPtr<MenuItemSprite> MenuItemSprite::create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                              const RefPtr<Node>& disabled, Callback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

// Swaps the node in one of the three slots, keeping the slot and the child list together. Removing
// the old node also cleans up its actions and callbacks, and a null node just empties the slot.
void MenuItemSprite::replace(RefPtr<Node>& slot, const RefPtr<Node>& node) {
    if (slot == node) return;
    if (slot) removeChild(slot.get());
    slot = node;
    if (node) {
        // Puts the picture's bottom-left corner on the item's own, so that the normal picture
        // covers exactly the area the item takes its size from.
        node->setAnchorPoint({0, 0});
        node->setPosition(0, 0);
        addChild(node);
    }
    // A newly added node may be visible, so the choice has to be made again or two pictures could
    // show at once.
    updateShown();
}

void MenuItemSprite::setNormalImage(const RefPtr<Node>& node) {
    replace(normal_, node);
    // Only the normal picture sets the size, and so the touch area. Clearing it with null keeps
    // the previous size.
    if (node) setContentSize(node->getContentSize());
}
void MenuItemSprite::setSelectedImage(const RefPtr<Node>& node) {
    replace(selected_, node);
}
void MenuItemSprite::setDisabledImage(const RefPtr<Node>& node) {
    replace(disabled_, node);
}

// Picks one node from the enabled and selected flags, then hides the others. Being disabled
// outranks being selected: a pressed item that is disabled shows its disabled picture, or the
// normal one if it has none, never the selected one.
void MenuItemSprite::updateShown() {
    Node* shown = normal_.get();
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    for (Node* node : {normal_.get(), selected_.get(), disabled_.get()})
        if (node) node->setVisible(node == shown);
}

void MenuItemSprite::selected() {
    // The base call changes the flag that updateShown() reads, so it must come first. The same
    // order holds in unselected() and setEnabled().
    MenuItem::selected();
    updateShown();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShown();
}

// ---- MenuItemImage

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage());
    item->setCallback(std::move(callback));
    item->setNormalImage(Sprite::create(normal));
    if (!selected.empty()) item->setSelectedImage(Sprite::create(selected));
    if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
    return item;
}

// ---- Menu

Menu::Menu() {
    setTouchPriority(kDefaultTouchPriority);
    Size win = Director::getInstance()->getWinSize();
    // Moves the menu's local origin to the middle of the window: with 960 by 640 it is (480, 320),
    // and an item at (0, 0) has its centre there.
    setPosition(win.width / 2, win.height / 2);
}

RefPtr<Menu> Menu::create() {
    RefPtr<Menu> menu(new Menu());
    // The menu is not running yet, so this only sets the flag; the registration is made in
    // onEnter().
    menu->setTouchEnabled(true);
    return menu;
}

RefPtr<Menu> Menu::create(const std::vector<MenuItem*>& items) {
    RefPtr<Menu> menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // Item rectangles are in the parent's space, which is the menu's own, so the touch is
    // converted once for all items.
    Vec2 point = convertTouchToNodeSpace(touch);
    const auto& children = getChildren();
    // Goes from the back of the list, which is drawn last once visit() has sorted it, so the
    // uppermost of two overlapping items wins. Children that are not menu items are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(point)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A touch that begins while an item is already selected is refused, so a second finger cannot
    // take over a pressed item.
    if (!enabled_ || !isRunning() || selectedItem_) return false;
    // isVisible() reports only a node's own flag, so a hidden ancestor has to be looked for up the
    // tree.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    // Staying on the same item must not call selected() again. Otherwise the selection follows the
    // finger: it passes to another item, or to none when the finger leaves them all.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (!item) return;
    // The item is released before its callback runs, so the callback finds it unselected.
    item->unselected();
    // The hit test is repeated where the finger lifts, so an item that was left, hidden or
    // disabled during the press is not activated.
    if (itemForTouch(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
}

void Menu::onExit() {
    // Leaving in the middle of a press drops the selection; otherwise the item would still look
    // pressed on return and onTouchBegan() would refuse new touches.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding makes n items count n - 1 gaps. Three items 40 high with
    // padding 5 give -5 + 3 * 45 = 130, so y starts at 65 and the centres fall at 45, 0 and -45,
    // first item on top. Placing by centre relies on the items' (0.5, 0.5) anchor.
    float height = -padding;
    for (const auto& child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (const auto& child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // The same sum along x, from left to right: widths 100 and 60 with padding 10 give 170, so x
    // starts at -85 and the centres are -35 and 55.
    float width = -padding;
    for (const auto& child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (const auto& child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

} // namespace glimbo
