// What the game knows of a friend: str_FriendsInfo is one entry of the friends list (and the player's
// own profile), as the social account and the server's friend list fill it; FriendDetailsVO is the
// friend whose house is being visited, as their profile (command 201) tells it.
#pragma once

#include "game/data/PetVO.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace glimbo {

// A friend's pet, with the needs its visit shows: the server keeps no needs of a friend's pet, so a
// visit makes up a set (0 to 100: fun, hunger, dirt, energy) when the profile arrives.
struct str_FriendPet : str_PetInfo {
    std::array<int, 4> needs{};
};

struct str_FriendsInfo {
    std::string name;          // as the social account shows it
    std::string avatarUrl;     // "" for none
    std::string sid;           // social id
    str_PetInfo pet;           // the pet the friend shows
    int like = 0;              // all the likes the friend's pets have had
    std::string uid;           // the server's user id; the player's own profile keeps the device id here
    bool noAccount = true;     // until the server's friend list names them
    std::map<int, int> scores; // game id -> best score
};

class FriendDetailsVO {
public:
    int getGold() const { return gold_; }
    void setGold(int gold) { gold_ = gold; }
    int getPetUsing() const { return petUsing_; }
    void setPetUsing(int id) { petUsing_ = id; }
    int getExp() const { return exp_; }
    void setExp(int exp) { exp_ = exp; }
    const std::string& getSocialID() const { return socialId_; }
    void setSocialID(const std::string& sid) { socialId_ = sid; }
    const std::string& getUID() const { return uid_; }
    void setUID(const std::string& uid) { uid_ = uid; }

    const std::vector<int>& getItemList() const { return items_; }
    void pushItemToList(int id) { items_.push_back(id); }
    void clearItemList() { items_.clear(); }

    const std::vector<str_FriendPet>& getPetList() const { return pets_; }
    void pushPetInfoToList(const str_FriendPet& pet) { pets_.push_back(pet); }
    void clearPetInfoList() { pets_.clear(); }
    // Null when the friend has no such pet.
    const str_FriendPet* getPetInfoById(int id) const;
    // 0 when the friend has no such pet.
    int getExpByPet(int id) const;
    // One more like for that pet.
    void addLikeToPet(int id);

private:
    int gold_ = 0;
    int petUsing_ = 0;
    int exp_ = 0;
    std::string socialId_;
    std::string uid_;
    std::vector<int> items_;
    std::vector<str_FriendPet> pets_;
};

} // namespace glimbo
