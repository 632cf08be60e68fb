// The list of every live SpriteWithColor, in creation order, so their programs can be rebuilt when
// the game returns to the foreground with a fresh GL context.
//
// The list does not hold the sprites: each one adds itself when it is made and takes itself off when
// it is destroyed. The instance lives for the whole process. Each rebuild makes a fresh program and
// lets the old one go, which deletes the old GL name: after a real loss of the context, rename the
// surviving programs first (ShaderCache::reloadAllPrograms) so no name of the new context is hit.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"

#include <vector>

namespace glimbo {

class SpriteWithColor;

class SpriteWithColorReloadObj : public Ref {
public:
    static SpriteWithColorReloadObj* getIns();

    // Every listed sprite, in order, builds its program again.
    void reloadShaders();
    // The same, in the shape of a scheduled callback.
    void reloadShaders(float dt);

    size_t size() const { return sprites_.size(); }
    const std::vector<SpriteWithColor*>& sprites() const { return sprites_; }

private:
    friend class SpriteWithColor;
    friend class Singleton<SpriteWithColorReloadObj>;
    SpriteWithColorReloadObj() = default;
    void add(SpriteWithColor* sprite) { sprites_.push_back(sprite); }
    void remove(SpriteWithColor* sprite);

    std::vector<SpriteWithColor*> sprites_;
};

} // namespace glimbo
