// Rebuilding the programs of every colour-adjusted sprite.
#include "game/ui/SpriteWithColorReloadObj.h"

#include "engine/base/Log.h"
#include "game/ui/SpriteWithColor.h"

#include <algorithm>

namespace glimbo {

SpriteWithColorReloadObj* SpriteWithColorReloadObj::getIns() {
    return Singleton<SpriteWithColorReloadObj>::get();
}

void SpriteWithColorReloadObj::remove(SpriteWithColor* sprite) {
    auto it = std::find(sprites_.begin(), sprites_.end(), sprite);
    if (it != sprites_.end()) sprites_.erase(it);
}

void SpriteWithColorReloadObj::reloadShaders() {
    // A copy: a sprite is never made or destroyed by rebuilding, but the list must not move under us.
    std::vector<SpriteWithColor*> sprites = sprites_;
    for (SpriteWithColor* sprite : sprites) {
        GLIMBO_LOG("reload shader");
        sprite->initShader();
    }
}

void SpriteWithColorReloadObj::reloadShaders(float) {
    reloadShaders();
}

} // namespace glimbo
