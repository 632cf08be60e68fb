// The texture cache and its one decoding thread.
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TexturePages.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"

#include <fstream>
#include <iterator>

namespace glimbo {

// Keeps textures under string keys and returns raw pointers, which callers must hold in a
// reference of their own if they are to outlive the cache entry. Synchronous loading reads a file
// only to learn its size and leaves decoding to the first draw. Asynchronous loading passes a
// request through a queue to one worker thread, which decodes the picture and posts the rest to
// the main thread. The worker's own code does not touch the map or GL; the mutex covers the queue
// and the stop flag.
TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

// The flag is set under the lock so that the worker cannot miss it between testing its condition
// and going to sleep. Requests still queued are dropped without their callbacks being called.
TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

Texture2D* TextureCache::getPlaceholder() {
    if (!placeholder_) {
        auto magenta = [] { return Image::create(16, 16, {255, 0, 255, 255}); };
        // The lambda supplies both the first picture and the source, so no pixels are kept for
        // later reloads.
        placeholder_ = Texture2D::createWithImage(magenta(), magenta);
    }
    return placeholder_.get();
}

// Returns null on failure and stores nothing, so a later call for the same path tries the file
// again.
Texture2D* TextureCache::tryAddImage(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    std::vector<uint8_t> bytes = fullPath.empty() ? std::vector<uint8_t>() : files->getDataFromFile(path);
    int width = 0, height = 0;
    if (bytes.empty()) {
        GLIMBO_WARN("TextureCache: cannot read %s", path.c_str());
        return nullptr;
    }
    if (!Image::probe(bytes.data(), bytes.size(), width, height, path)) return nullptr;
    RefPtr<Texture2D> texture = Texture2D::createWithFile(fullPath, width, height);
    textures_[path] = texture;
    return texture.get();
}

// Never returns null, unlike tryAddImage. The placeholder is not stored under the path, so a file
// that appears later can still be loaded.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* texture = tryAddImage(path)) return texture;
    GLIMBO_WARN("TextureCache: %s cannot be loaded; drawing the placeholder", path.c_str());
    return getPlaceholder();
}

Texture2D* TextureCache::addImage(const RefPtr<Image>& image, const std::string& key,
                                  Texture2D::PixelSource source) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image, std::move(source));
    if (!texture) {
        GLIMBO_WARN("TextureCache: no valid picture for %s; drawing the placeholder", key.c_str());
        return getPlaceholder();
    }
    // Replaces an existing texture under this key; the old one lives on only if something else
    // holds a reference.
    textures_[key] = texture;
    return texture.get();
}

// The callback is posted to the main thread even for a cached texture, so it takes the same route
// in both cases. It receives the placeholder when loading fails.
void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (Texture2D* cached = getTextureForKey(path)) {
        // Holds the texture until the callback has run, in case its cache entry is removed in
        // between.
        RefPtr<Texture2D> keep(cached);
        scheduler->performFunctionInMainThread([keep, callback] {
            if (callback) callback(keep.get());
        });
        return;
    }
    // The search happens here, so the worker only has to open a finished path. An empty result is
    // still queued and ends as a failed load.
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({path, fullPath, std::move(callback)});
        // The thread starts with the first request; checking under the lock keeps two callers from
        // both starting it.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested before sleeping, so a request queued before the worker got
            // here is not missed.
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        RefPtr<Image> image = Image::create();
        std::vector<uint8_t> bytes;
        if (!request.fullPath.empty()) {
            std::ifstream file(request.fullPath, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        bool decoded = !bytes.empty() && image->initWithImageData(bytes.data(), bytes.size(), request.key);
        if (bytes.empty()) GLIMBO_WARN("TextureCache: cannot read %s", request.key.c_str());
        // The image is handed over whole: the worker lets go of its reference before the hand-over,
        // as counts are not atomic and the main thread may take the image at once.
        Image* handed = decoded ? image.get() : nullptr;
        // This reference travels with the raw pointer: after the reset below it is the one the
        // worker leaves behind for the main thread.
        if (handed) handed->retain();
        image.reset();
        Director::getInstance()->getScheduler()->performFunctionInMainThread([this, request, handed] {
            RefPtr<Image> owned(handed);
            // Taking ownership raises the count from 1 to 2, and this release drops the worker's
            // share, leaving owned as the holder.
            if (handed) handed->release();
            // Looked up again because the path may have been loaded since the request was made. If
            // the same path is requested twice, both are decoded, but the second finds the first's
            // texture and drops its own image.
            Texture2D* texture = getTextureForKey(request.key);
            if (!texture && owned) {
                RefPtr<Texture2D> made = Texture2D::createWithFile(request.fullPath, owned->getWidth(),
                                                                   owned->getHeight(), owned.get());
                textures_[request.key] = made;
                texture = made.get();
            }
            if (!texture) {
                GLIMBO_WARN("TextureCache: %s cannot be loaded; drawing the placeholder",
                            request.key.c_str());
                texture = getPlaceholder();
            }
            if (request.callback) request.callback(texture);
        });
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

// Goes through the whole map because one texture may be stored under several keys. erase returns
// the next valid iterator, so the loop advances only when nothing was removed.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

// Textures referenced elsewhere survive, but reloadAllTextures no longer reaches them.
void TextureCache::removeAllTextures() {
    textures_.clear();
    placeholder_.reset();
}

void TextureCache::reloadAllTextures() {
    TexturePages::getInstance()->reloadPages(); // first: the pictures on them write themselves again
    for (auto& [key, texture] : textures_)
        texture->reload();
    if (placeholder_) placeholder_->reload();
}

} // namespace glimbo
