/*
 * Finds the visited friend's pets by id with plain scans and counts their likes.
 */
#include "game/social/FriendDetailsVO.h"

namespace glimbo {

// The pointer leads into pets_, so adding or clearing pets may invalidate it.
const str_FriendPet* FriendDetailsVO::getPetInfoById(int id) const {
    for (const str_FriendPet& pet : pets_)
        if (pet.id == id) return &pet;
    return nullptr;
}

int FriendDetailsVO::getExpByPet(int id) const {
    const str_FriendPet* pet = getPetInfoById(id);
    return pet ? pet->exp : 0;
}

void FriendDetailsVO::addLikeToPet(int id) {
    for (str_FriendPet& pet : pets_)
        if (pet.id == id) ++pet.like;
}

} // namespace glimbo
