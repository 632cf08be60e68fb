// Downloading, keeping and showing a friend's picture.
#include "game/social/AvatarFacebookAtCell.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <cinttypes>
#include <cstdio>

namespace glimbo {

namespace {
// The prefix keeps these textures apart from those cached under a file name.
std::string textureKey(const std::string& url) {
    return "avatar:" + url;
}

// The picture in `bytes` as the texture of `url`; null when the bytes are no picture.
Texture2D* textureOf(const uint8_t* bytes, size_t size, const std::string& url) {
    if (size == 0) return nullptr;
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageData(bytes, size, "a friend's picture")) return nullptr;
    // Stored under the address, the texture is found by keptPicture() next time without decoding
    // it again.
    return TextureCache::getInstance()->addImage(image.get(), textureKey(url));
}
} // namespace

AvatarFacebookAtCell::AvatarFacebookAtCell(float side) : side_(side) {
    setContentSize({side, side});
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<AvatarFacebookAtCell> AvatarFacebookAtCell::create(const std::string& url, float side) {
    RefPtr<AvatarFacebookAtCell> avatar(new AvatarFacebookAtCell(side));
    avatar->setUrl(url);
    return avatar;
}

std::string AvatarFacebookAtCell::cachePath(const std::string& url) {
    // FNV-1a: a stable name of 16 hexadecimal digits, whatever the address holds.
    uint64_t hash = 14695981039346656037ULL;
    // The bytes are taken as unsigned: a signed char above 127 would be extended with ones and
    // give another file name on some platforms.
    for (unsigned char byte : url) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016" PRIx64 ".img", hash);
    return FileUtils::getInstance()->getWritablePath() + "avatars/" + name;
}

// Memory is tried first, then the file, whose picture goes into the texture cache on the way. A
// file that can't be decoded counts as none, so the picture is downloaded again and the file
// overwritten.
Texture2D* AvatarFacebookAtCell::keptPicture(const std::string& url) {
    if (Texture2D* texture = TextureCache::getInstance()->getTextureForKey(textureKey(url))) return texture;
    std::string path = cachePath(url);
    FileUtils& files = *FileUtils::getInstance();
    if (!files.isFileExist(path)) return nullptr;
    std::vector<uint8_t> bytes = files.getDataFromFile(path);
    return textureOf(bytes.data(), bytes.size(), url);
}

void AvatarFacebookAtCell::show(Texture2D* texture, bool picture) {
    if (picture_) picture_->removeFromParent();
    picture_ = picture ? Sprite::createWithTexture(texture) : Sprite::create(kPlaceholder);
    Size size = picture_->getContentSize();
    // Each axis is scaled by itself, so a picture that isn't square is stretched to fill the
    // square: 100 by 50 on a side of 50 gets 0.5 and 1. An empty size would divide by zero.
    if (size.width > 0 && size.height > 0) {
        picture_->setScaleX(side_ / size.width);
        picture_->setScaleY(side_ / size.height);
    }
    picture_->setPosition(side_ / 2, side_ / 2);
    addChild(picture_);
    showingPicture_ = picture;
}

void AvatarFacebookAtCell::setUrl(const std::string& url) {
    // A reused row may still be waiting for the former friend's picture. The id 0 means that no
    // download is under way.
    if (download_) HttpClient::getInstance()->cancel(download_);
    download_ = 0;
    url_ = url;
    if (Texture2D* kept = url.empty() ? nullptr : keptPicture(url)) {
        show(kept, true);
        return;
    }
    // The placeholder goes up before the request, so the former friend's picture doesn't stay
    // beside the new name while waiting.
    show(nullptr, false);
    if (url.empty()) return;
    HttpRequest request(url);
    request.setTimeout(kTimeout);
    request.setMaxReplySize(kMaxPictureBytes);
    request.setListener(this);
    // The callback carries its own copy of the address, which onDownloaded() compares with the
    // current one.
    request.setCallback([this, url](HttpResponse& response) { onDownloaded(url, response); });
    download_ = HttpClient::getInstance()->send(request);
}

void AvatarFacebookAtCell::onDownloaded(const std::string& url, HttpResponse& response) {
    download_ = 0;
    // An answer for an address the row no longer shows is dropped.
    if (url != url_) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
    Texture2D* picture = response.succeeded ? textureOf(bytes, response.body.size(), url) : nullptr;
    if (!picture) {
        GLIMBO_WARN("a friend's picture could not be had: %s", response.error.c_str());
        return; // the placeholder stays
    }
    // The bytes are kept as they arrived, and only after they decoded as a picture. If writing
    // fails, the picture is still shown for now.
    std::vector<uint8_t> file(bytes, bytes + response.body.size());
    if (!FileUtils::getInstance()->writeDataToFile(file, cachePath(url)))
        GLIMBO_WARN("a friend's picture could not be kept");
    show(picture, true);
}

} // namespace glimbo
