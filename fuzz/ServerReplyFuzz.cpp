// Fuzz target: the game server's replies as the game reads them, through the same calls a reply takes
// (the friend list and a friend's house to Friend, registration and the profile upload to
// SocialManager), with the game's data models loaded.
//
// The first byte picks the command; the rest is the reply's body. Every friend the server has answered
// for has a social id and a server user id, and a friend's house holds only named pets.
#include "fuzz/FuzzGameWorld.h"
#include "fuzz/FuzzSupport.h"
#include "game/social/Friend.h"
#include "game/social/SocialManager.h"

#include <iterator>
#include <string>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpGameWorld();
    if (size == 0) return 0;
    static const int commands[] = {ServerCommand::kFriendList, ServerCommand::kFriendProfile,
                                   ServerCommand::kRegister, ServerCommand::kUpdateProfile};
    int command = commands[data[0] % std::size(commands)];
    std::string body(fuzz::asText(data + 1, size - 1));

    Friend* friends = Friend::getIns();
    str_FriendsInfo listed;
    friends->insertFbData("leo", listed);
    friends->insertFbData("mia", listed);
    if (command == ServerCommand::kFriendList || command == ServerCommand::kFriendProfile)
        friends->onCallback(command, body.c_str());
    else
        SocialManager::getIns()->onCallback(command, body.c_str());
    fuzz::runMainThreadQueue();

    for (const str_FriendsInfo& info : friends->getFriendsInfoList())
        fuzz::check(info.noAccount || (!info.sid.empty() && !info.uid.empty()), "a known friend without ids");
    FriendDetailsVO house = friends->getDataFriend();
    for (const str_FriendPet& pet : house.getPetList())
        fuzz::check(!pet.name.empty() && pet.needs[0] >= 0 && pet.needs[0] <= 100,
                    "a house pet out of shape");
    friends->clearList();
    return 0;
}
