#pragma once
// Texts with inline sprites: TextProQuad turns "[name]" tags into quad
// placeholders of the sprite's size, and TextPro lays its text out and puts
// one image object over each placeholder, optionally clickable.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ui_graphics.h"
#include "engine/vector.h"

namespace engine {
class Sprite;
}

// A sprite with the size of its rectangle (pixels).
struct SizedSprite {
    std::shared_ptr<const engine::Sprite> sprite;
    engine::Vector2 size{};
};

struct SpriteInfo {
    SizedSprite sprite;
    engine::Vector2 size{};
    bool isCenter = false;
    std::function<void()> OnClick;
};

class SerializationSpriteDict {
public:
    std::vector<std::string> serializationKeys;
    std::vector<SizedSprite> serializationValues;
    // The sprite at the first equal key.
    bool TryGetValue(const std::string& key, SizedSprite& sprite) const;
    // From the dictionary asset: false when the buffer is refused; entries
    // without a key or a sprite name are refused alone (an error naming the
    // asset each) and the rest kept.
    bool Load(const std::string& assetName, std::span<const uint8_t> bytes, std::vector<std::string>* errors = nullptr);
    // The dictionary asset of that name from the built-in resources; false when missing or refused.
    bool LoadResource(const std::string& assetName, std::vector<std::string>* errors = nullptr);
};

struct SpriteExtensions {
    static engine::Vector2 GetRatioSizeByMax(const SizedSprite& sprite, float maxWidth, float maxHeight, float scale);
};

class TextPro : public engine::Text {
public:
    static constexpr float SpriteCenterScale = 1.35f;
    engine::Image* CurrentClickImage = nullptr;
    const std::vector<SpriteInfo>& spriteInfoList() const { return spriteInfoList_; }
    void AddImage(SpriteInfo info);
    void AddImages(const std::vector<SpriteInfo>& infos);
    void ClearImages();

protected:
    void Start() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    std::vector<SpriteInfo> spriteInfoList_;
};

class TextProQuad : public engine::Component {
public:
    char16_t tagStartChar = u'[';
    char16_t tagEndChar = u']';
    char16_t tagSplitChar = u',';
    int baseFontSize = 60;
    SerializationSpriteDict spriteDict;
    // The game's dictionary (the boot loads it), taken by a quad whose own is empty.
    static inline const SerializationSpriteDict* SharedSprites = nullptr;
    TextPro* textPro = nullptr;
    std::string OriginalText;
    void SetTextProText(const std::string& text);

protected:
    void Awake() override;
};
