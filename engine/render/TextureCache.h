// Textures by key (usually the file name as the game names it), loaded once and shared.
//
// addImage only checks that the file is a whole picture and reads its size: the texture decodes
// and uploads it the first time it is drawn, so pictures that never reach the screen (a room the
// player has not walked into, a button's pressed look) cost nothing. A picture that is missing or
// broken gives a log line naming it and the shared placeholder: a magenta square, visible on any
// screen. Asynchronous loads decode on one worker thread and upload on the main thread; their
// callbacks run on the main thread at the start of a frame (through the scheduler), in request order.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace glimbo {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();
    ~TextureCache();

    // Never null: the placeholder when the picture cannot be loaded.
    Texture2D* addImage(const std::string& path);
    // Null when the picture cannot be loaded (no placeholder): for callers that fall back themselves.
    Texture2D* tryAddImage(const std::string& path);
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    // A picture made in code; `source` makes it again when the texture needs its pixels (see
    // Texture2D::createWithImage: without one the texture keeps `image`).
    Texture2D* addImage(const RefPtr<Image>& image, const std::string& key,
                        Texture2D::PixelSource source = nullptr);

    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Uploads every texture again after the GL context was lost (the placeholder too).
    void reloadAllTextures();

    Texture2D* getPlaceholder();
    bool isPlaceholder(const Texture2D* texture) const { return texture && texture == placeholder_.get(); }
    size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    struct Request {
        std::string key;
        std::string fullPath;
        std::function<void(Texture2D*)> callback;
    };
    void workerLoop();

    std::map<std::string, RefPtr<Texture2D>> textures_;
    RefPtr<Texture2D> placeholder_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    bool stopping_ = false;
};

} // namespace glimbo
