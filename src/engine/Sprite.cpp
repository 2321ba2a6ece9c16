/*
 * Turns image files and sprite-sheet property lists into shared textures, named frames and
 * drawable sprites. A path goes through the texture cache, which keeps one texture per path
 * string; frames cut from a sheet hold a counted reference to that texture, and a sprite holds one
 * frame whose image and rectangle it hands to the renderer. Sheets must be added before sprites
 * are made by frame name, because the name lookup reads registered frames and loads nothing. A
 * failed load travels on as a null texture or frame, which leaves the sprite with zero size and
 * nothing to draw.
 */
#include "engine/Sprite.h"

#include <cstdio>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

// --- Texture ---

Texture* Texture::createEmpty() {
    auto* t = new Texture();
    // A real but empty Image stands here instead of a null pointer, so readers of getImage() still
    // have an object to ask for its size.
    t->image_ = std::make_shared<Image>();
    t->autorelease();
    return t;
}

Texture* Texture::createWithImage(std::shared_ptr<const Image> image) {
    auto* t = new Texture();
    // A null image becomes an empty one, which keeps the same promise as createEmpty().
    t->image_ = image ? std::move(image) : std::make_shared<Image>();
    t->autorelease();
    return t;
}

int Texture::getPixelsWide() const { return image_ ? image_->width() : 0; }
int Texture::getPixelsHigh() const { return image_ ? image_->height() : 0; }

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

// The key is the path as the caller spelled it, not the resolved one, so two spellings of one file
// give two textures. A failure is not remembered, and the next call with that path tries the file
// again.
Texture* TextureCache::addImage(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    auto image = std::make_shared<Image>();
    // Counted on a cache miss, before the load is tried, so a path that fails adds one at each
    // request while a cache hit adds none.
    ++decoded_;
    // Decoded when first drawn: a scene's textures, not every sheet a map names.
    const auto unreadable = [path] { logOnce(LogLevel::Error, "texture", "missing or unreadable image: " + path); };
    // The callback also goes to the loader because decoding can fail long after this call has
    // returned; that is why it captures the path by value.
    if (full.empty() || !Image::loadPNGWhenUsed(full, *image, unreadable)) {
        unreadable();
        return nullptr;
    }
    Texture* t = Texture::createWithImage(std::move(image));
    // The map's reference keeps the texture alive once the autorelease from createWithImage() is
    // settled.
    textures_[path] = t;
    return t;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Textures still held by frames or tilesets live on, but a later addImage() of the same path
// builds a second texture beside them.
void TextureCache::removeAll() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference. Frames registered in SpriteFrameCache hold
        // their texture too, so a sheet stays until those frames are dropped.
        if (it->second && it->second->getReferenceCount() == 1) {
            // erase() returns the following entry, so the iterator is advanced by hand in the
            // other branch alone.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- SpriteFrame ---

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    // The rectangle is taken as given; addSpriteFramesWithFile() checks it against the texture
    // before calling.
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->autorelease();
    return f;
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {

// "{{x,y},{w,h}}" or "{w,h}": the numbers in order.
std::vector<float> numbersIn(const std::string& text) {
    // Braces, commas and spaces are skipped as separators: "{{2,4},{16,32}}" gives 2, 4, 16, 32.
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone '-' or '.' starts no number and strtof does not move; without this step the
            // loop would stay on it forever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

std::string folderOf(const std::string& path) {
    // The slash is kept so a file name can be appended directly: "ui/a.plist" gives "ui/", and
    // "a.plist" gives "".
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    auto loaded = loadedFiles_.find(plist);
    // A sheet already loaded returns its first count without being read again, even if another
    // textureFile is passed. Failures leave no entry and are retried.
    if (loaded != loadedFiles_.end()) return loaded->second;
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(plist);
    if (full.empty()) {
        logOnce(LogLevel::Error, "sprite", "missing sprite sheet: " + plist);
        return 0;
    }
    ValueMap dict = files.getValueMapFromFile(full);
    const ValueMap& frames = dict["frames"].asValueMap();
    std::string texName = textureFile;
    if (texName.empty()) {
        const ValueMap& meta = dict["metadata"].asValueMap();
        auto it = meta.find("textureFileName");
        // The name in the metadata is relative to the list's own folder: "ui/a.plist" naming
        // "a.png" loads "ui/a.png". A textureFile from the caller is used unchanged.
        if (it != meta.end()) texName = folderOf(plist) + it->second.asString();
    }
    Texture* texture = texName.empty() ? nullptr : TextureCache::getInstance().addImage(texName);
    if (!texture || frames.empty()) {
        log(LogLevel::Error, "sprite", "sprite sheet " + plist + " has no frames or no texture");
        return 0;
    }
    int added = 0;
    for (const auto& [name, value] : frames) {
        const ValueMap& f = value.asValueMap();
        auto rectIt = f.find("frame");
        if (rectIt == f.end()) continue;
        std::vector<float> n = numbersIn(rectIt->second.asString());
        // A rectangle may touch the texture's edge but not pass it: on a 128-pixel-wide texture x
        // 96 with width 32 is kept, x 97 is refused. One bad entry is skipped and the rest still
        // load.
        if (n.size() < 4 || n[2] < 0 || n[3] < 0 || n[0] < 0 || n[1] < 0 ||
            n[0] + n[2] > texture->getPixelsWide() || n[1] + n[3] > texture->getPixelsHigh()) {
            logOnce(LogLevel::Warn, "sprite", "bad frame rectangle for " + name + " in " + plist);
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(n[0], n[1], n[2], n[3]));
        addSpriteFrame(frame, name);
        ++added;
    }
    loadedFiles_[plist] = added;
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // The name is written into the frame because Sprite::setSpriteFrame() reads it back. A frame
    // registered under two names reports the later one.
    frame->setName(name);
    // An existing frame of this name is replaced in the cache; sprites already showing the old one
    // keep it through their own reference.
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        logOnce(LogLevel::Warn, "sprite", "missing sprite frame: " + name);
        return nullptr;
    }
    return it->second.get();
}

// --- Sprite ---

Sprite::Sprite() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& imageFile) {
    auto* s = new Sprite();
    s->initWithFile(imageFile);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new Sprite();
    s->initWithSpriteFrameName(frameName);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

bool Sprite::init() { return Node::init(); }

// The whole picture becomes one unnamed frame, so getSpriteFrameName() is "" afterwards. A missing
// image still returns true and leaves an empty sprite.
bool Sprite::initWithFile(const std::string& imageFile) {
    init();
    Texture* t = TextureCache::getInstance().addImage(imageFile);
    if (!t) {
        setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
        return true;
    }
    setSpriteFrame(SpriteFrame::create(t, Rect(0, 0, static_cast<float>(t->getPixelsWide()),
                                               static_cast<float>(t->getPixelsHigh()))));
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    init();
    setSpriteFrame(frameName);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    setSpriteFrame(frame);
    // Must follow the call above, which sets frameName_ from the frame and clears it for null; an
    // unknown name is therefore still the one reported here.
    frameName_ = frameName;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Compared before the assignment, while the old frame is still known, so setting the same
    // frame again does not mark the scene changed.
    if (frame != frame_.get()) markSceneChanged();
    frame_ = frame;
    frameName_ = frame ? frame->getName() : std::string();
    setContentSize(frame ? frame->getRect().size : Size());
}

void Sprite::setAliased(bool aliased) {
    // The sampling flag lives on the shared texture, so this reaches the other sprites cut from
    // the same sheet. A sprite without a frame ignores the call.
    if (Texture* t = getTexture()) {
        if (aliased) {
            t->setAliasTexParameters();
        } else {
            t->setAntiAliasTexParameters();
        }
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    if (!frame_ || opacity == 0) return;
    Texture* t = frame_->getTexture();
    if (!t || !t->getImage()) return;
    // The content size is passed apart from the frame's rectangle, so a size set after the frame
    // changes the drawn size and not the texels chosen.
    renderer.drawImage(*t->getImage(), frame_->getRect(), contentSize_, transform, Color4B(color_, opacity),
                       t->isAliased(), flippedX_, flippedY_);
}

}  // namespace engine
