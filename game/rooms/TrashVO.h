// The trash lying in a visited friend's house, kept per friend on this device.
//
// A batch is five pieces, one of each type, between the hall floor and the kitchen table: the hall
// gets one to three and the kitchen table the rest. Type 0 (the cobweb) always hangs at the same spot
// high on the wall; when the hall gets three pieces the first is the cobweb, which leaves the hall's
// two floor spots for the other two. Cleaning a piece takes it out of the layout; when the last one
// goes the house stays clean for 24 hours, and the next visit after that brings a new batch.
//
// Stored under "trash_" + the friend's social id. While trash lies there:
//   {"0": [{"type": 1, "x": 620, "y": 230}, ...], "1": [...], "hasTrash": 0}
// (a room without trash has no member); once cleaned: {"hasTrash": M}, M the minute clock then. The
// social id comes from outside and is only ever part of that key (the store binds keys as values).
// Positions are written as numbers (whole ones as integers) and read back as stored, fractions kept.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Singleton.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glimbo {

struct str_TrashData {
    int type = 0;  // 0 to 4: the picture "all_gui/trash/trash_%d.png"
    int room = 0;  // 0 the hall, 1 the kitchen (its table)
    Vec2 position; // in the hall's space, or the kitchen table's
};

class TrashVO {
public:
    static constexpr const char* kKeyPrefix = "trash_";
    static constexpr int kTypeCount = 5;
    static constexpr int kRoomCount = 2; // the hall and the kitchen
    static constexpr uint32_t kNewBatchMinutes = 1440;
    // Where the cobweb hangs: the same point of the room in either room, in its parent's space.
    static constexpr Vec2 kWallSpotInHall{240, 900};
    static constexpr Vec2 kWallSpotOnTable{180, 760};

    static TrashVO* getIns();
    static std::string storeKey(const std::string& socialId);

    // Shows the trash of this friend's house (the house has switched to the friend's): the stored
    // layout, nothing while the house is freshly cleaned, or a new batch.
    void readData(const std::string& socialId);
    // A new batch, shown and stored.
    void initNewData();
    // Places `count` pieces of the batch being made in one room, and shows them.
    void initNewData(int room, int count);
    // Starts a batch: every type to hand out, no piece placed, the free spots of both rooms.
    void refreshData();
    void saveData() const;
    // A piece of this type was cleaned up in this room.
    void remove(int type, int room);

    const std::string& getSocialId() const { return sid_; }
    const std::vector<str_TrashData>& getPieces(int room) const;

private:
    friend class Singleton<TrashVO>;
    TrashVO() = default;
    bool readLayout(const std::string& stored);
    void show(const str_TrashData& piece, bool hint);

    std::string sid_;
    std::array<std::vector<str_TrashData>, kRoomCount> data_;
    std::vector<int> types_;                          // the types still to hand out
    std::array<std::vector<Vec2>, kRoomCount> spots_; // the free spots of the batch being made
    std::array<int, kRoomCount> hasTipAtRoom_{};      // pieces placed in each room since the last read
};

} // namespace glimbo
