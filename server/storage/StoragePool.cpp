/*
 * Hands out Storage connections from idle_, guarded by mutex_, to one Lease each; the Lease's
 * destructor brings its connection back through giveBack(), so the pool must outlive its leases.
 */
#include "server/storage/StoragePool.h"

namespace glimbo::server {

std::unique_ptr<StoragePool> StoragePool::open(const std::string& location, size_t size, std::string& error) {
    auto pool = std::make_unique<StoragePool>();
    for (size_t i = 0; i < size; ++i) {
        std::unique_ptr<Storage> storage = Storage::open(location, error);
        // Connections opened so far close with the pool.
        if (!storage) return nullptr;
        pool->description_ = storage->description();
        pool->idle_.push_back(std::move(storage));
    }
    return pool;
}

StoragePool::Lease StoragePool::borrow() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty(); });
    std::unique_ptr<Storage> storage = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(storage));
}

void StoragePool::giveBack(std::unique_ptr<Storage> storage) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(storage));
    }
    // Notified after unlocking, so the woken thread can take the mutex.
    returned_.notify_one();
}

} // namespace glimbo::server
