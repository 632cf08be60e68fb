/*
 * Makes the rock's sprite and swaps its picture for the cracked one at the first hit, ignoring any
 * later call.
 */
#include "game/minigames/g11/G11_Block.h"

#include "engine/render/TextureCache.h"

namespace glimbo {

RefPtr<G11_Block> G11_Block::create() {
    RefPtr<G11_Block> block(new G11_Block());
    if (!block->initWithFile(G11_Art::kRock)) return nullptr;
    return block;
}

void G11_Block::crack() {
    if (cracked_) return;
    cracked_ = true;
    setTexture(TextureCache::getInstance()->addImage(G11_Art::kRockCracked));
}

} // namespace glimbo
