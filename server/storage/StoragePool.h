// A fixed set of Storage connections shared by the server's threads: a request borrows one for as long
// as it runs and waits when all are out.
#pragma once

#include "server/storage/Storage.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glimbo::server {

class StoragePool {
public:
    // Opens `size` connections to `location` (see Storage::open); nullptr, with `error` set, when
    // any of them cannot be opened.
    static std::unique_ptr<StoragePool> open(const std::string& location, size_t size, std::string& error);

    class Lease {
    public:
        Lease(StoragePool& pool, std::unique_ptr<Storage> storage)
            : pool_(pool), storage_(std::move(storage)) {}
        ~Lease() { pool_.giveBack(std::move(storage_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Storage& operator*() const { return *storage_; }
        Storage* operator->() const { return storage_.get(); }

    private:
        StoragePool& pool_;
        std::unique_ptr<Storage> storage_;
    };

    Lease borrow();
    const std::string& description() const { return description_; }

private:
    void giveBack(std::unique_ptr<Storage> storage);

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Storage>> idle_;
    std::string description_;
};

} // namespace glimbo::server
