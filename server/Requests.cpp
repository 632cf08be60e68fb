/*
 * Checks a query and its JSON document member by member and copies what passes into plain structs.
 * Request::parse must succeed first: it keeps the document and a pointer to its body, which the
 * read methods follow without a test. Each method wraps the caller's Refusal in a StrictReader,
 * where the first failure sticks and later reads give zero, empty or null. Outputs are filled
 * along the way, so they count only when the method returned true.
 */
#include "server/Requests.h"

#include "server/Protocol.h"

#include <charconv>
#include <set>

namespace glimbo::server {

namespace {

// Reads members of a document strictly. The first member that is missing, of the wrong type or beyond
// its limit becomes the refusal; the reads after it do nothing, so a caller checks once at the end.
class StrictReader {
public:
    // The refusal must arrive with errorcode 0; with an older failure in it, every read would do
    // nothing.
    explicit StrictReader(Refusal& refusal) : refusal_(refusal) {}

    bool ok() const { return refusal_.errorcode == 0; }

    // Returns false in every case, so that a caller can write `return read.fail(...)`.
    bool fail(int errorcode, std::string reason) {
        if (ok()) refusal_ = {errorcode, std::move(reason)};
        return false;
    }

    // Null means either an earlier failure or a missing member, and in both cases the refusal is
    // set. `object` must be a JSON object, as FindMember requires. The result points into the
    // document and lives no longer than it.
    const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
        if (!ok()) return nullptr;
        auto found = object.FindMember(key);
        if (found == object.MemberEnd()) {
            fail(ErrorCode::kBadRequest, std::string("no \"") + key + "\"");
            return nullptr;
        }
        return &found->value;
    }

    const rapidjson::Value* object(const rapidjson::Value& parent, const char* key) {
        const rapidjson::Value* value = member(parent, key);
        if (value && !value->IsObject()) {
            fail(ErrorCode::kBadRequest, std::string(key) + " is not an object");
            return nullptr;
        }
        return value;
    }

    // An array of at most `limit` elements.
    const rapidjson::Value* array(const rapidjson::Value& parent, const char* key, size_t limit) {
        const rapidjson::Value* value = member(parent, key);
        if (!value) return nullptr;
        if (!value->IsArray()) {
            fail(ErrorCode::kBadRequest, std::string(key) + " is not an array");
            return nullptr;
        }
        // The limit itself is allowed: 64 pets pass, while 65 are refused with 413 before any of
        // them is looked at.
        if (value->Size() > limit) {
            fail(ErrorCode::kTooLarge, std::string(key) + " holds " + std::to_string(value->Size()) +
                                           " entries, more than " + std::to_string(limit));
            return nullptr;
        }
        return value;
    }

    // Text of 1 to `maxBytes` bytes (`allowEmpty`: 0 too) and at most `maxCharacters` letters, with no
    // control characters. The document is valid UTF-8 already, so letters are the bytes that do not
    // continue one.
    std::string text(const rapidjson::Value& value, const char* what, size_t maxBytes, size_t maxCharacters,
                     bool allowEmpty = false) {
        if (!ok()) return {};
        if (!value.IsString()) {
            fail(ErrorCode::kBadRequest, std::string(what) + " is not text");
            return std::string();
        }
        std::string_view text(value.GetString(), value.GetStringLength());
        size_t characters = 0;
        for (char ch : text) {
            // Where char is signed, the bytes of non-ASCII letters are negative and would pass for
            // control characters without this cast.
            auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20) {
                fail(ErrorCode::kBadRequest, std::string(what) + " holds a control character");
                return std::string();
            }
            // "é" is the bytes C3 A9: C3 counts, A9 has the top bits 10 and does not, so it is one
            // letter in two bytes.
            if ((byte & 0xC0) != 0x80) ++characters;
        }
        if (text.empty() && !allowEmpty) {
            fail(ErrorCode::kBadRequest, std::string(what) + " is empty");
            return std::string();
        }
        if (text.size() > maxBytes || characters > maxCharacters) {
            fail(ErrorCode::kTooLarge, std::string(what) + " is too long");
            return std::string();
        }
        return std::string(text);
    }

    std::string text(const rapidjson::Value& parent, const char* key, size_t maxBytes,
                     bool allowEmpty = false) {
        const rapidjson::Value* value = member(parent, key);
        // Letters never outnumber bytes, so passing maxBytes twice leaves the byte limit as the
        // one that decides.
        return value ? text(*value, key, maxBytes, maxBytes, allowEmpty) : std::string();
    }

    // Negative numbers pass here, unlike in count(). A number written as 1.0 is refused, since
    // rapidjson holds it as a double.
    int integer(const rapidjson::Value& parent, const char* key) {
        const rapidjson::Value* value = member(parent, key);
        if (!value) return 0;
        if (!value->IsInt()) {
            fail(ErrorCode::kBadRequest, std::string(key) + " is not an integer");
            return 0;
        }
        return value->GetInt();
    }

    // A whole number from 0 up (an id fits an int; coins, experience and scores an int64).
    template <typename Integer> Integer count(const rapidjson::Value& parent, const char* key) {
        const rapidjson::Value* value = member(parent, key);
        if (!value) return 0;
        // The check and the getter below must go by the same width, because GetInt needs a value
        // that fits an int. So 3000000000 passes as "gold" but is refused as a pet's "id".
        bool fits = sizeof(Integer) <= sizeof(int) ? value->IsInt() : value->IsInt64();
        if (!fits) {
            fail(ErrorCode::kBadRequest, std::string(key) + " is not an integer");
            return 0;
        }
        auto number =
            static_cast<Integer>(sizeof(Integer) <= sizeof(int) ? value->GetInt() : value->GetInt64());
        if (number < 0) {
            fail(ErrorCode::kBadRequest, std::string(key) + " is negative");
            return 0;
        }
        return number;
    }

    // A server user id: decimal digits in a string.
    int64_t uid(const rapidjson::Value& parent) {
        const rapidjson::Value* value = member(parent, "uid");
        if (!value) return 0;
        // A uid sent as a JSON number becomes empty text here and is refused below.
        std::string_view digits =
            value->IsString() ? std::string_view(value->GetString(), value->GetStringLength()) : "";
        int64_t uid = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), uid);
        // from_chars stops at the first character that is no digit, so "12a" gives 12 and only the
        // end pointer shows the rest. Too large a number sets `error`, and "-5" and "0" fall to
        // the last test.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || uid <= 0) {
            fail(ErrorCode::kBadRequest, "uid is not a user id");
            return 0;
        }
        return uid;
    }

private:
    Refusal& refusal_;
};

} // namespace

int parseCommandId(std::string_view cmdid) {
    int command = 0;
    auto [end, error] = std::from_chars(cmdid.data(), cmdid.data() + cmdid.size(), command);
    // The whole text must be a positive number that fits an int: "202" gives 202, while "202x",
    // "-5" and an empty text give 0. Zero can stand for failure because no command uses it.
    return error == std::errc() && end == cmdid.data() + cmdid.size() && command > 0 ? command : 0;
}

bool Request::parse(std::string_view cmdid, std::optional<std::string_view> param, Refusal& refusal) {
    StrictReader read(refusal);
    command_ = parseCommandId(cmdid);
    if (command_ == 0) return read.fail(ErrorCode::kBadRequest, "the cmdid is not a number");
    if (!param) return read.fail(ErrorCode::kBadRequest, "no param");
    // Checked before parsing, so an oversized document costs no parsing work.
    if (param->size() > Limit::kRequestBytes)
        return read.fail(ErrorCode::kTooLarge, "the param holds " + std::to_string(param->size()) + " bytes");

    // Iterative, so that no nesting exhausts the stack; invalid UTF-8 is refused here once for all texts.
    document_.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(param->data(),
                                                                                            param->size());
    // The object test is needed as well: a bare array or number is valid JSON, but members cannot
    // be looked up in it.
    if (document_.HasParseError() || !document_.IsObject())
        return read.fail(ErrorCode::kBadRequest, "the param is not a JSON object");
    const rapidjson::Value* header = read.object(document_, "h");
    // Points into document_, so it holds until this Request is destroyed or parses again. If "h"
    // failed, this read does nothing and the refusal still names "h".
    body_ = read.object(document_, "b");
    if (!header || !body_) return false;

    header_.deviceId = read.text(*header, "deviceid", Limit::kDeviceIdBytes);
    header_.os = read.integer(*header, "os");
    header_.accountType = read.integer(*header, "acctype");
    header_.socialId = read.text(*header, "sid", Limit::kSocialIdBytes);
    header_.command = read.integer(*header, "cmdid");
    // The one optional member, as a first registration has no token. When present it must be text
    // of 1 to 128 bytes; when absent the field stays empty.
    if (header->HasMember("token")) header_.token = read.text(*header, "token", Limit::kTokenBytes);
    // The command stands in both the query and the header; a query for 202 with a header saying
    // 200 is refused.
    if (read.ok() && header_.command != command_)
        return read.fail(ErrorCode::kBadRequest, "the header's cmdid is not the query's");
    return read.ok();
}

// The lists are appended to, so `out` should come in fresh.
bool Request::readProfile(PlayerProfile& out, Refusal& refusal) const {
    StrictReader read(refusal);
    const rapidjson::Value* profile = read.object(*body_, "profile");
    if (!profile) return false;
    out.gold = read.count<int64_t>(*profile, "gold");
    out.currentPet = read.count<int>(*profile, "currentPet");

    const rapidjson::Value* pets = read.array(*profile, "pets", Limit::kPets);
    const rapidjson::Value* items = read.array(*profile, "items", Limit::kItems);
    const rapidjson::Value* games = read.array(*profile, "minigames", Limit::kGames);
    // Covers all five reads above. Past this point the three array pointers are not null, which
    // the loops rely on.
    if (!read.ok()) return false;

    std::set<int> petIds;
    for (const rapidjson::Value& pet : pets->GetArray()) {
        if (!pet.IsObject()) return read.fail(ErrorCode::kBadRequest, "a pet is not an object");
        PetRecord record;
        record.id = read.count<int>(pet, "id");
        const rapidjson::Value* name = read.member(pet, "name");
        // A UTF-8 letter takes at most 4 bytes, so 4 * 32 = 128 bytes leave room for any 32
        // letters and the letter limit decides. An empty name is allowed.
        if (name)
            record.name = read.text(*name, "a pet's name", 4 * Limit::kPetNameCharacters,
                                    Limit::kPetNameCharacters, true);
        record.exp = read.count<int64_t>(pet, "exp");
        // Comes before the duplicate test, because a failed id reads as 0 and must not be taken
        // for a real one.
        if (!read.ok()) return false;
        if (!petIds.insert(record.id).second)
            return read.fail(ErrorCode::kBadRequest, "a pet is listed twice");
        out.pets.push_back(std::move(record));
    }
    // Also refuses an empty pet list, since no currentPet can be found in it; a saved profile thus
    // has at least one pet.
    if (!petIds.count(out.currentPet))
        return read.fail(ErrorCode::kBadRequest, "the pet in use is not among the pets");

    for (const rapidjson::Value& item : items->GetArray()) {
        // Unlike pets and games, items may repeat.
        if (!item.IsInt() || item.GetInt() < 0)
            return read.fail(ErrorCode::kBadRequest, "an item is not an item id");
        out.items.push_back(item.GetInt());
    }

    std::set<int> gameIds;
    for (const rapidjson::Value& game : games->GetArray()) {
        if (!game.IsObject()) return read.fail(ErrorCode::kBadRequest, "a game score is not an object");
        // Braces evaluate from left to right, so a bad "id" is reported ahead of a bad "point".
        GameScore score{read.count<int>(game, "id"), read.count<int64_t>(game, "point")};
        if (!read.ok()) return false;
        if (!gameIds.insert(score.id).second)
            return read.fail(ErrorCode::kBadRequest, "a game is listed twice");
        out.games.push_back(score);
    }
    return true;
}

bool Request::readFriendList(std::vector<std::string>& socialIds, Refusal& refusal) const {
    StrictReader read(refusal);
    const rapidjson::Value* list = read.array(*body_, "friendlist", Limit::kFriends);
    if (!list) return false;
    for (const rapidjson::Value& sid : list->GetArray()) {
        // A failed read adds an empty string before the test below, so the list is of no use after
        // false. Order and duplicates are kept, and an empty list passes.
        socialIds.push_back(read.text(sid, "a social id", Limit::kSocialIdBytes, Limit::kSocialIdBytes));
        if (!read.ok()) return false;
    }
    return true;
}

bool Request::readUid(int64_t& uid, Refusal& refusal) const {
    StrictReader read(refusal);
    // Left at 0 when the uid is refused.
    uid = read.uid(*body_);
    return read.ok();
}

bool Request::readLike(int64_t& uid, int& petId, Refusal& refusal) const {
    StrictReader read(refusal);
    uid = read.uid(*body_);
    petId = read.count<int>(*body_, "petid");
    // One check is enough for both reads, as the first failure sticks. A petId of 0 is valid, a
    // uid of 0 is not.
    return read.ok();
}

} // namespace glimbo::server
