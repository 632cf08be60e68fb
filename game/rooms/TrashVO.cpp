// The trash of friends' houses; see TrashVO.h.
#include "game/rooms/TrashVO.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/DateTimeUtil.h"
#include "game/rooms/RoomView.h"
#include "game/rooms/TrashManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {
// Keeps the trash of one friend's house at a time and stores it as a JSON record under that
// friend's id. readData() must come first: it sets the friend, clears the screen and either shows
// the stored pieces or has initNewData() draw a fresh batch. Cleaning a piece leads to remove(),
// which writes the remaining layout again. In the record "hasTrash" is 0 while pieces lie there;
// once the last is gone it holds the time of the cleaning, and a new batch waits until
// kNewBatchMinutes have passed.
constexpr int kHall = RoomView::kHall;
constexpr int kKitchen = RoomView::kKitchen;
constexpr float kHallFloorY = 230;
// The kitchen table's five spots, left to right across its top: the first at x 150, each next one
// 95 to 114 further; 160 to 189 up, where a piece's middle stands on the table top.
constexpr float kTableFirstX = 150;
constexpr long kTableStepX = 95;
constexpr float kTableY = 160;
constexpr long kTableRise = 30;

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

long below(size_t range) {
    return Random::below(static_cast<long>(range));
}

// A position as JSON: whole numbers as integers, so the record reads back the same anywhere.
rapidjson::Value number(float value) {
    double whole = std::round(static_cast<double>(value));
    // The limit keeps the value within the range of int: 230 is written as 230, while 152.5 stays
    // a fraction.
    if (whole == static_cast<double>(value) && std::abs(whole) < 1e9)
        return rapidjson::Value(static_cast<int>(whole));
    return rapidjson::Value(static_cast<double>(value));
}

// One stored piece, when it is one: an integer type 0 to 4 and a number for each coordinate.
bool readPiece(const rapidjson::Value& item, int room, str_TrashData& piece) {
    // Each member is tested for presence and kind before it is read, because rapidjson's getters
    // require the right kind.
    if (!item.IsObject() || !item.HasMember("type") || !item["type"].IsInt() || !item.HasMember("x") ||
        !item["x"].IsNumber() || !item.HasMember("y") || !item["y"].IsNumber())
        return false;
    piece.type = item["type"].GetInt();
    piece.room = room;
    piece.position = {static_cast<float>(item["x"].GetDouble()), static_cast<float>(item["y"].GetDouble())};
    return piece.type >= 0 && piece.type < TrashVO::kTypeCount && std::isfinite(piece.position.x) &&
           std::isfinite(piece.position.y);
}
} // namespace

TrashVO* TrashVO::getIns() {
    return Singleton<TrashVO>::get();
}

std::string TrashVO::storeKey(const std::string& socialId) {
    return kKeyPrefix + socialId;
}

const std::vector<str_TrashData>& TrashVO::getPieces(int room) const {
    // Static, so the reference returned for an unknown room stays valid after the call.
    static const std::vector<str_TrashData> none;
    return room >= 0 && room < kRoomCount ? data_[static_cast<size_t>(room)] : none;
}

void TrashVO::readData(const std::string& socialId) {
    TrashManager::getIns()->clean(); // a house shows its own trash only
    // The counts decide which piece gets the hint, so they start again with each house.
    hasTipAtRoom_ = {0, 0};
    sid_ = socialId;
    std::string stored = store().getStringForKey(storeKey(socialId));
    if (stored.empty()) {
        initNewData();
        return;
    }
    if (!readLayout(stored)) {
        GLIMBO_WARN("the trash kept for this friend cannot be read; a new batch instead");
        initNewData();
    }
}

bool TrashVO::readLayout(const std::string& stored) {
    rapidjson::Document record;
    if (!Json::parse(stored, record, "a friend's trash") || !record.IsObject() ||
        !record.HasMember("hasTrash") || !record["hasTrash"].IsNumber())
        return false;
    // Drops the pieces of the house visited before; a recently cleaned house then keeps empty
    // lists.
    for (auto& pieces : data_)
        pieces.clear();
    int64_t cleanedAt = Json::getInt64(record, "hasTrash");
    if (cleanedAt != 0) {
        uint32_t minutes = DateTimeUtil::subtraction(cleanedAt);
        if (minutes < kNewBatchMinutes)
            GLIMBO_LOG("this friend's house was cleaned %u minutes ago: no trash yet", minutes);
        else
            initNewData();
        // True also when there is no trash yet: the record was readable, and false would make
        // readData() draw a new batch at once.
        return true;
    }
    int read = 0;
    for (int room : {kHall, kKitchen}) {
        const rapidjson::Value* items = Json::getArray(record, std::to_string(room).c_str());
        // saveData() leaves out a room without pieces, so a missing list is normal.
        if (!items) continue;
        for (const rapidjson::Value& item : items->GetArray()) {
            str_TrashData piece;
            if (!readPiece(item, room, piece)) {
                GLIMBO_WARN("a piece of trash kept for this friend is not one; left out");
                continue;
            }
            // Pieces read back from the store come without the hand.
            show(piece, false);
            data_[static_cast<size_t>(room)].push_back(piece);
            ++read;
        }
    }
    // False is returned only when nothing has been shown, so the new batch that follows cannot
    // land on top of stored pieces.
    return read > 0; // a layout with nothing left in it is no layout
}

void TrashVO::refreshData() {
    // The types go in ascending order, so type 0 is at index 0 until the first draw; initNewData()
    // relies on this for the hall.
    types_.clear();
    for (int type = 0; type < kTypeCount; ++type)
        types_.push_back(type);
    for (auto& pieces : data_)
        pieces.clear();
    float visibleWidth = Director::getInstance()->getVisibleSize().width;
    // The hall floor has just two spots, one near the right edge of the visible area and one at x
    // 200.
    spots_[kHall] = {{visibleWidth - 100, kHallFloorY}, {200, kHallFloorY}};
    spots_[kKitchen].clear();
    float x = kTableFirstX;
    for (int i = 0; i < kTypeCount; ++i) {
        // After four steps the fifth spot lies between x 530 and 606.
        if (i > 0) x += static_cast<float>(kTableStepX + Random::below(20));
        spots_[kKitchen].push_back({x, kTableY + static_cast<float>(Random::below(kTableRise))});
    }
}

void TrashVO::initNewData() {
    // Both rooms draw from the same list of types, so it is refilled once here, before the first
    // of them.
    refreshData();
    // The rooms get 1 and 4, 2 and 3, or 3 and 2 pieces: always five in all, which uses each type
    // once.
    long n = Random::next() % 3;
    initNewData(kHall, static_cast<int>(n + 1));
    initNewData(kKitchen, static_cast<int>(4 - n));
    saveData();
}

void TrashVO::initNewData(int room, int count) {
    if (room < 0 || room >= kRoomCount) return;
    std::vector<Vec2>& spots = spots_[static_cast<size_t>(room)];
    bool learned = TrashManager::isTipLearned();
    for (int k = 0; k < count && !types_.empty(); ++k) {
        // Three pieces in the hall would need three floor spots where there are two. The first is
        // therefore forced to be type 0, which has its own wall spot, and the other two take the
        // floor.
        size_t index = k == 0 && count == 3 && room == kHall ? 0 : static_cast<size_t>(below(types_.size()));
        str_TrashData piece;
        piece.type = types_[index];
        piece.room = room;
        // A type leaves the list once drawn, so a new batch never repeats one, and remove() can
        // find a piece by type and room.
        types_.erase(types_.begin() + static_cast<long>(index));
        // An empty list must not be drawn from; index 0 then only fills the variable and is not
        // used.
        size_t spot = spots.empty() ? 0 : static_cast<size_t>(below(spots.size()));
        if (piece.type == 0) {
            piece.position = room == kHall ? kWallSpotInHall : kWallSpotOnTable;
        } else if (!spots.empty()) {
            piece.position = spots[spot];
            // A used spot is taken out so that two pieces do not lie on each other. Type 0 takes
            // none.
            spots.erase(spots.begin() + static_cast<long>(spot));
        }
        data_[static_cast<size_t>(room)].push_back(piece);
        // show() counts each piece, hinted or not, so a hand can go only to the first piece shown
        // in a room, and only if its type is not 0.
        bool hint = !learned && piece.type != 0 && hasTipAtRoom_[static_cast<size_t>(room)] == 0;
        show(piece, hint);
    }
}

void TrashVO::show(const str_TrashData& piece, bool hint) {
    TrashManager::getIns()->initWithData(piece, hint);
    ++hasTipAtRoom_[static_cast<size_t>(piece.room)];
}

void TrashVO::saveData() const {
    rapidjson::Document record(rapidjson::kObjectType);
    auto& memory = record.GetAllocator();
    for (int room : {kHall, kKitchen}) {
        const std::vector<str_TrashData>& pieces = data_[static_cast<size_t>(room)];
        if (pieces.empty()) continue;
        rapidjson::Value list(rapidjson::kArrayType);
        for (const str_TrashData& piece : pieces) {
            rapidjson::Value item(rapidjson::kObjectType);
            item.AddMember("type", piece.type, memory);
            item.AddMember("x", number(piece.position.x), memory);
            item.AddMember("y", number(piece.position.y), memory);
            // rapidjson moves the value into the list, so the local item is left empty after this.
            list.PushBack(item, memory);
        }
        // The allocator makes rapidjson copy the text; the string it comes from is gone at the end
        // of this line.
        rapidjson::Value name(std::to_string(room).c_str(), memory);
        record.AddMember(name, list, memory);
    }
    // Any other number would be read as a cleaning time, and readLayout() would then ignore the
    // lists.
    record.AddMember("hasTrash", 0, memory);
    store().setStringForKey(storeKey(sid_), Json::write(record));
}

void TrashVO::remove(int type, int room) {
    if (room < 0 || room >= kRoomCount) return;
    std::vector<str_TrashData>& pieces = data_[static_cast<size_t>(room)];
    auto it =
        std::find_if(pieces.begin(), pieces.end(), [type](const str_TrashData& p) { return p.type == type; });
    // A piece that is not in the list changes nothing, but the record is still written below.
    if (it != pieces.end()) pieces.erase(it);
    // With the last piece gone, the record is replaced by the time alone, which readLayout()
    // compares with the present on the next visit.
    if (data_[kHall].empty() && data_[kKitchen].empty()) {
        Json::Builder cleaned;
        cleaned.set("hasTrash", static_cast<int64_t>(DateTimeUtil::getCurrentTimeInLocal()));
        store().setStringForKey(storeKey(sid_), cleaned.str());
    } else {
        saveData();
    }
}

} // namespace glimbo
