// A voice request of the pet; see SoundObj.h.
#include "game/pet/SoundObj.h"

namespace glimbo {

RefPtr<SoundObj> SoundObj::create(const std::string& path, int loops) {
    return RefPtr<SoundObj>(new SoundObj(path, loops));
}

} // namespace glimbo
