// The jump game's pictures, sheets and effects by name, and the sizes the rules take from them.
//
// The rules measure with the pictures' sizes (G11_Sizes), so both the game layer and anything that
// plays the rules without a screen (a pilot planning a run) measure them here, from the same files.
#pragma once

#include "game/minigames/g11/G11_Model.h"

#include <array>
#include <functional>
#include <string>

namespace glimbo::G11_Art {

// measure() takes only this picture's height, as groundHeight, so a new height shifts what the
// rules work with while a new width does not reach them.
inline constexpr const char* kGround = "game/g11/background.png";
inline constexpr const char* kSky = "game/g11/bg3.png";
// Also entry 0 of kObjects, so it is measured like the things on a land. It lies outside game/g11
// and is not in kTextures, so letting that list go does not cover it.
inline constexpr const char* kCoin = "all_gui/icon_coin.png";
inline constexpr const char* kJetpackWorn = "game/g11/nhay10hang.png";
// A base name without an extension. kTextures spells out game/g11/linken.png on its own, so a
// rename has to be made in both places.
inline constexpr const char* kShieldSkeleton = "game/g11/linken";
// The rules take the rock's size from this picture alone; kRockCracked is never measured, so a
// cracked picture of another size would not change what they measure with.
inline constexpr const char* kRock = "game/g11/block1.png";
inline constexpr const char* kRockCracked = "game/g11/block1_1.png";
// The three parts springSize() adds up. The coil's height counts five times, so making that
// picture 2 taller makes the spring 10 taller.
inline constexpr const char* kSpringFoot = "game/g11/loxo2.png";
inline constexpr const char* kSpringCoil = "game/g11/loxo1.png";
inline constexpr const char* kSpringPlate = "game/g11/loxo3.png";
// The partner of kObjects[2], whose picture is the one measured; this one's size does not reach
// the rules.
inline constexpr const char* kSmallSpringUp = "game/g11/nhay5hang_2.png";
// The same holds here: the flower is measured from kObjects[3], not from this picture.
inline constexpr const char* kFlowerOpen = "game/g11/flower2.png";
// Entry 0 gives the crow's size in the rules. The length is written out, so dropping a name
// without lowering the 3 would leave a null pointer at the end.
inline constexpr std::array<const char*, 3> kCrows = {"game/g11/crow_1.png", "game/g11/crow_2.png",
                                                      "game/g11/crow_3.png"};
// By kind - 1.
inline constexpr std::array<const char*, 3> kLands = {"game/g11/land1.png", "game/g11/land2.png",
                                                      "game/g11/land3.png"};
// By typeObjOnLand.
inline constexpr std::array<const char*, 6> kObjects = {kCoin,
                                                        "game/g11/item_magnet.png",
                                                        "game/g11/nhay5hang_1.png",
                                                        "game/g11/flower1.png",
                                                        "game/g11/item_fly.png",
                                                        "game/g11/item_shield.png"};

// A sheet comes as a plist, its texture and the names of its frames. The frame names carry no
// folder because they are entries of the sheet, not files, so they do not belong in kTextures.
inline constexpr const char* kCloudSheet = "game/g11/g11_cloud.plist";
inline constexpr const char* kCloudTexture = "game/g11/g11_cloud.png";
inline constexpr std::array<const char*, 3> kClouds = {"g11_cloud_1.png", "g11_cloud_2.png",
                                                       "g11_cloud_3.png"};
// This sheet has four frames where the other three have three, so an index drawn for one list does
// not fit them all.
inline constexpr const char* kBgCloudSheet = "game/g11/bg_cloud.plist";
inline constexpr const char* kBgCloudTexture = "game/g11/bg_cloud.png";
inline constexpr std::array<const char*, 4> kBgClouds = {"g11_bg_cloud1.png", "g11_bg_cloud2.png",
                                                         "g11_bg_cloud3.png", "g11_bg_cloud4.png"};
// The files are called tinyrock but the frames g11_rock; neither name can be derived from the
// other.
inline constexpr const char* kDustSheet = "game/g11/tinyrock.plist";
inline constexpr const char* kDustTexture = "game/g11/tinyrock.png";
inline constexpr std::array<const char*, 3> kDust = {"g11_rock_1.png", "g11_rock_2.png", "g11_rock_3.png"};
inline constexpr const char* kGrassSheet = "game/g11/grass.plist";
inline constexpr const char* kGrassTexture = "game/g11/grass.png";
inline constexpr std::array<const char*, 3> kGrass = {"g11_grass_1.png", "g11_grass_2.png",
                                                      "g11_grass_3.png"};
// The plists only. A new sheet needs its plist here and its texture in kTextures, or it is left
// out of one of the two lists.
inline constexpr std::array<const char*, 4> kSheets = {kCloudSheet, kBgCloudSheet, kDustSheet, kGrassSheet};

// These three plists are effects and stay out of kSheets, as they have no frame names here.
// kTextures lists tail.png and namcham.png as literals, so renaming those pictures means editing
// that list too.
inline constexpr const char* kTrail = "game/g11/tail.plist";
inline constexpr const char* kStartBurst = "game/g11/start.plist";
inline constexpr const char* kMagnet = "game/g11/namcham.plist";

// Every picture the game loads, let go when the visit ends.
inline constexpr std::array<const char*, 28> kTextures = {kGround,
                                                          kSky,
                                                          kBgCloudTexture,
                                                          kRock,
                                                          kRockCracked,
                                                          kCrows[0],
                                                          kCrows[1],
                                                          kCrows[2],
                                                          kObjects[3],
                                                          kFlowerOpen,
                                                          kCloudTexture,
                                                          kGrassTexture,
                                                          kObjects[4],
                                                          kObjects[1],
                                                          kObjects[5],
                                                          kLands[0],
                                                          kLands[1],
                                                          kLands[2],
                                                          "game/g11/linken.png",
                                                          kSpringCoil,
                                                          kSpringFoot,
                                                          kSpringPlate,
                                                          "game/g11/namcham.png",
                                                          kObjects[2],
                                                          kSmallSpringUp,
                                                          kJetpackWorn,
                                                          "game/g11/tail.png",
                                                          kDustTexture};

// The ground spring: as wide as its foot or plate, as tall as the foot, five turns and the plate.
Size springSize(Size foot, Size coil, Size plate);

// The sizes the rules measure with, from the pictures' sizes and the pet's height on screen.
G11_Sizes measure(const std::function<Size(const std::string& picture)>& pictureSize, float petHeight);

} // namespace glimbo::G11_Art
