// Menus: a touch layer of buttons. The item under the finger is selected while the finger stays on
// it and activated when the finger lifts inside it.
//
// A menu claims a touch that begins on one of its enabled, visible items (and swallows it, at the
// touch priority -128 unless set otherwise). A menu starts at the centre of the design area, like
// any full-screen layer's centre, with its items laid out around its origin.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace glimbo {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;
    static RefPtr<MenuItem> create(Callback callback = nullptr);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The touch area in the parent's space.
    virtual Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// Shows one of three nodes: normal, selected (while pressed), disabled. Missing ones fall back to
// the normal node. The item takes the normal node's size.
class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         const RefPtr<Node>& disabled = nullptr, Callback callback = nullptr);
    // A third argument that can be called is the callback (a null one is the disabled node).
    template <typename Function>
    requires std::is_invocable_v<Function, MenuItem*>
    static RefPtr<MenuItemSprite> create(const RefPtr<Node>& normal, const RefPtr<Node>& selected,
                                         Function callback) {
        return create(normal, selected, nullptr, Callback(std::move(callback)));
    }

    void setNormalImage(const RefPtr<Node>& node);
    void setSelectedImage(const RefPtr<Node>& node);
    void setDisabledImage(const RefPtr<Node>& node);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    void replace(RefPtr<Node>& slot, const RefPtr<Node>& node);
    void updateShown();

    RefPtr<Node> normal_, selected_, disabled_;
};

// A MenuItemSprite made from picture files; an empty name means no such picture.
class MenuItemImage : public MenuItemSprite {
public:
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Callback callback);
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        Callback callback) {
        return create(normal, selected, "", std::move(callback));
    }

protected:
    MenuItemImage() = default;
};

class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    static RefPtr<Menu> create();
    static RefPtr<Menu> create(const std::vector<MenuItem*>& items);

    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Items in a column or a row, centred on the menu's origin, `padding` apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    Menu();

private:
    MenuItem* itemForTouch(Touch* touch) const;

    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
};

} // namespace glimbo
