/*
 * Turns picture sizes from the caller's lookup into G11_Sizes, so measuring loads no picture
 * itself.
 */
#include "game/minigames/g11/G11_Art.h"

#include <algorithm>

namespace glimbo::G11_Art {

// The coil's width is ignored: foot 40 x 10, coil 60 x 6 and plate 50 x 8 give 50 x 48.
Size springSize(Size foot, Size coil, Size plate) {
    return {std::max(foot.width, plate.width), foot.height + 5 * coil.height + plate.height};
}

G11_Sizes measure(const std::function<Size(const std::string& picture)>& pictureSize, float petHeight) {
    G11_Sizes sizes;
    for (size_t i = 0; i < kLands.size(); ++i)
        sizes.land[i] = pictureSize(kLands[i]);
    for (size_t i = 0; i < kObjects.size(); ++i)
        sizes.object[i] = pictureSize(kObjects[i]);
    // The first picture's size stands for all three crows.
    sizes.crow = pictureSize(kCrows[0]);
    sizes.rock = pictureSize(kRock);
    sizes.groundSpring =
        springSize(pictureSize(kSpringFoot), pictureSize(kSpringCoil), pictureSize(kSpringPlate));
    sizes.groundHeight = pictureSize(kGround).height;
    sizes.petHeight = petHeight;
    return sizes;
}

} // namespace glimbo::G11_Art
