#pragma once
// Textures, sprite frames from sprite sheets, and sprites.
//
// A missing image or frame name logs once and gives an empty frame (nothing is
// drawn, the size is 0 x 0); it never crashes.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Node.h"

namespace engine {

class Image;

class Texture : public Ref {
public:
    // An empty texture (0 x 0) draws nothing.
    static Texture* createEmpty();
    static Texture* createWithImage(std::shared_ptr<const Image> image);
    const Image* getImage() const { return image_.get(); }
    std::shared_ptr<const Image> getImageShared() const { return image_; }
    int getPixelsWide() const;
    int getPixelsHigh() const;
    // Nearest-pixel sampling for every sprite of this texture (pixel art at 2.5x).
    void setAliasTexParameters() { setDrawn(aliased_, true); }
    void setAntiAliasTexParameters() { setDrawn(aliased_, false); }
    bool isAliased() const { return aliased_; }

private:
    Texture() = default;
    std::shared_ptr<const Image> image_;
    bool aliased_ = false;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // Loads through the asset search path; a missing or unreadable file logs once
    // and gives nullptr. A plain PNG is decoded when first drawn (its pixels
    // first read); one that fails then logs the same line and draws nothing.
    Texture* addImage(const std::string& path);
    Texture* getTextureForKey(const std::string& path) const;
    void removeAll();
    // Drops the textures nothing but the cache holds any more (a floor's tile
    // sheets once its maps are gone).
    void removeUnusedTextures();
    // Images read from files since start (a sheet read twice shows here).
    size_t decodedCount() const { return decoded_; }

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    size_t decoded_ = 0;
};

class SpriteFrame : public Ref {
public:
    // `rect` is in texture pixels with the origin at the top left.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    const Size& getOriginalSize() const { return rect_.size; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string name_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Loads every frame of a sprite-sheet property list; the texture comes from
    // `textureFile` or, when empty, from the list's metadata. Returns the number
    // of frames added (0 and a log line when the list or its texture is missing).
    int addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile = "");
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when the name is unknown (and logs it once).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    size_t size() const { return frames_.size(); }
    void removeAll() { frames_.clear(); loadedFiles_.clear(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, int> loadedFiles_;
};

class Sprite : public Node {
public:
    // An empty sprite (no frame).
    static Sprite* create();
    // From an image file through the search path.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Frame change keeps position, anchor, scale and flips; the content size
    // becomes the new frame's size. An unknown name shows an empty frame.
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Name of the frame shown ("" for none or a plain image).
    const std::string& getSpriteFrameName() const { return frameName_; }
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Nearest-pixel sampling on this sprite's texture.
    void setAliased(bool aliased);

    void setFlippedX(bool f) { setDrawn(flippedX_, f); }
    void setFlippedY(bool f) { setDrawn(flippedY_, f); }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    // Colour blend: how the tint multiplies the texture.
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;
    const char* typeName() const override { return "Sprite"; }
    std::string dumpFrame() const override { return frameName_; }

protected:
    Sprite();
    RefPtr<SpriteFrame> frame_;
    std::string frameName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
