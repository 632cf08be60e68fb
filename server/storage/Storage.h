// Everything the server keeps, behind one interface: players and their tokens, profiles, likes. The
// same statements run on SQLite (a file, the default) and PostgreSQL (a "postgresql://" address),
// over one connection a Storage; the schema is versioned and brought up to date when a database opens.
//
// Each operation is one transaction and answers Fault when the database could not do it, having
// changed nothing.
#pragma once

#include "server/Profile.h"
#include "server/storage/SqlConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace glimbo::server {

class Storage {
public:
    enum class Status {
        Ok,
        Missing, // no such player, profile or pet
        Taken,   // registration: the social id belongs to another device
        TooSoon, // like: the same pet was liked by the same player less than a day ago
        TooMany, // like: too many likes in the last minute
        Fault,
    };

    // The schema version this server writes.
    static constexpr int kSchemaVersion = 1;

    // Opens `location` ("postgresql://..." or "postgres://..." for PostgreSQL, else an SQLite file)
    // and brings its schema up to date. nullptr, with `error` set, when it cannot be opened or its
    // schema is newer than this server knows.
    static std::unique_ptr<Storage> open(const std::string& location, std::string& error);
    ~Storage();

    // Which database this is, for the log.
    const std::string& description() const { return description_; }

    // A new social id becomes a player. A known one is renewed (same uid, the new token) when it
    // comes from the device that registered it, and is Taken otherwise.
    Status registerPlayer(const std::string& socialId, const std::string& deviceId,
                          const std::string& tokenHash, int64_t now, int64_t& uid);
    // The player whose social id this token hash belongs to: Missing when the id is unknown or the
    // hash is not its own.
    Status authenticate(const std::string& socialId, const std::string& tokenHash, int64_t& uid);
    // Replaces the player's profile; the likes of its pets stay.
    Status saveProfile(int64_t uid, const PlayerProfile& profile, int64_t now);
    // The players among `socialIds` that have a profile, each once, in no particular order.
    Status friendCards(const std::vector<std::string>& socialIds, std::vector<FriendCard>& cards);
    // Missing when the player is unknown or has not uploaded a profile yet.
    Status loadProfile(int64_t uid, PlayerProfile& profile);
    // One like from `liker` for a pet of `uid`. TooSoon and TooMany set `remainSeconds` to the wait.
    Status like(int64_t liker, int64_t uid, int petId, int64_t now, int64_t& remainSeconds);

private:
    struct Statements;
    Storage(std::unique_ptr<SqlConnection> db, std::string description);
    bool migrate(std::string& error);

    std::unique_ptr<SqlConnection> db_;
    std::unique_ptr<Statements> sql_;
    std::string description_;
};

} // namespace glimbo::server
