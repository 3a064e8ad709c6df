/*
 * Puts pictures inside a text. SetTextProText looks up the name in each tag, swaps the tag for a
 * quad placeholder and collects a SpriteInfo in the same order; AddImage gives each info a child
 * Image, and OnPopulateMesh moves the children onto the placeholders once the text is laid out.
 * Image, child and placeholder are matched by index alone, so their orders must stay the same.
 */
#include "ui/effects/text_pro.h"

#include <cstdio>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "ui/effects/sprite_dictionary_generated.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_manager.h"

// The two lists are parallel and searched in order, so the first of duplicate keys wins. A miss
// resets sprite, leaving no earlier value in it.
bool SerializationSpriteDict::TryGetValue(const std::string& key, SizedSprite& sprite) const {
    for (size_t i = 0; i < serializationKeys.size() && i < serializationValues.size(); ++i)
        if (serializationKeys[i] == key) {
            sprite = serializationValues[i];
            return true;
        }
    sprite = {};
    return false;
}

bool SerializationSpriteDict::LoadResource(const std::string& assetName, std::vector<std::string>* errors) {
    const std::optional<std::string> text = engine::Resources::LoadText(assetName);
    if (!text) {
        if (errors) errors->push_back(assetName + ": missing");
        return false;
    }
    return Load(assetName, std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()), errors);
}

// Replaces the dictionary rather than merging into it. Bytes that fail verification leave the old
// entries in place, while a refused entry is only skipped, so true can come back together with
// errors.
bool SerializationSpriteDict::Load(const std::string& assetName, std::span<const uint8_t> bytes, std::vector<std::string>* errors) {
    auto error = [&](const std::string& why) {
        const std::string e = assetName + ": " + why;
        Debug::LogError(e);
        if (errors) errors->push_back(e);
    };
    // The generated accessors follow offsets without checking them, so verification has to come
    // before the first read.
    if (!config::FlatBufferVerifier::Verify<SpriteDict::SpriteDictionary>(bytes, nullptr, {})) {
        error("not a valid sprite dictionary");
        return false;
    }
    serializationKeys.clear();
    serializationValues.clear();
    const auto* entries = SpriteDict::GetSpriteDictionary(bytes.data())->entries();
    if (!entries) return true;
    for (flatbuffers::uoffset_t i = 0; i < entries->size(); ++i) {
        const SpriteDict::SpriteEntry* e = entries->Get(i);
        if (!e->key() || !e->sprite() || e->width() < 0 || e->height() < 0) {
            error("entry " + std::to_string(i) + " refused: a key, a sprite name and a size are needed");
            continue;
        }
        serializationKeys.push_back(e->key()->str());
        // The sprite keeps its rectangle too; no texture is known for it here.
        const engine::Rect rect{0, 0, e->width(), e->height()};
        serializationValues.push_back(
            {std::make_shared<engine::Sprite>(e->sprite()->str(), nullptr, rect), {e->width(), e->height()}});
    }
    return true;
}

// Scales first and then only shrinks, keeping the proportions. For example, 400 x 200 at scale 1
// with maxima 100 and 40 becomes 100 x 50 by width and then 80 x 40 by height.
engine::Vector2 SpriteExtensions::GetRatioSizeByMax(const SizedSprite& sprite, float maxWidth, float maxHeight, float scale) {
    float w = sprite.size.x * scale, h = sprite.size.y * scale;
    auto limitW = [&] {
        if (w > maxWidth && w > 0) {
            h *= maxWidth / w;
            w = maxWidth;
        }
    };
    auto limitH = [&] {
        if (h > maxHeight && h > 0) {
            w *= maxHeight / h;
            h = maxHeight;
        }
    };
    // The second limit can only shrink the result further, so the first one still holds after it.
    if (w >= h) {
        limitW();
        limitH();
    } else {
        limitH();
        limitW();
    }
    return {w, h};
}

void TextPro::Start() {
    if (horizontalOverflow != engine::HorizontalWrapMode::Wrap) {
        horizontalOverflow = engine::HorizontalWrapMode::Wrap;
        Debug::LogWarning("TextPro needs set [horizontalOverflow] to [Wrap].");
    }
    if (verticalOverflow != engine::VerticalWrapMode::Overflow) {
        verticalOverflow = engine::VerticalWrapMode::Overflow;
        Debug::LogWarning(
            "TextPro needs set [verticalOverflow] to [Overflow].This can block <quad/> height caculation error in some cases. ");
    }
}

// The n-th image takes child n - 1. Children hidden by ClearImages are used again before new ones
// are made, so the transform's children are taken to be image slots in order, and any other child
// would be turned into a picture.
void TextPro::AddImage(SpriteInfo info) {
    spriteInfoList_.push_back(info);
    const size_t n = spriteInfoList_.size();
    engine::Transform* t = transform();
    if (!t) return;
    engine::GameObject* child = nullptr;
    engine::Image* image = nullptr;
    if (n > t->children().size()) {
        child = engine::GameObject::Create("Image");
        child->transform()->SetParent(t, false);
        child->AddComponent<engine::RectTransform>();
        image = child->AddComponent<engine::Image>();
    } else {
        child = t->children()[n - 1]->gameObject();
        child->SetActive(true);
        image = child->GetComponent<engine::Image>();
        if (!image) image = child->AddComponent<engine::Image>();
        image->sprite = nullptr;
    }
    child->SetName("Image-" + (info.sprite.sprite ? info.sprite.sprite->name() : std::string()));
    image->sprite = info.sprite.sprite;
    if (auto* rt = child->GetComponent<engine::RectTransform>()) rt->sizeDelta = info.size;
    // A reused child may still carry the SpriteCenterScale that OnPopulateMesh gave it for a
    // centred image.
    child->transform()->SetLocalScale({1, 1, child->transform()->localScale().z});
    engine::Button* button = child->GetComponent<engine::Button>();
    if (!info.OnClick) {
        if (button) engine::Object::DestroyImmediate(button);
    } else if (!button) {
        button = child->AddComponent<engine::Button>();
        // The click comes later, when the text or the image may be gone, so the listener keeps
        // ObjectRefs and checks the text before using it.
        engine::ObjectRef<TextPro> self(this);
        engine::ObjectRef<engine::Image> img(image);
        auto click = info.OnClick;
        button->onClick.AddListener([self, img, click] {
            TextPro* p = self.get();
            if (!p) return;
            // Set for the length of the callback, so the handler can tell which image was clicked.
            p->CurrentClickImage = img.get();
            click();
            p->CurrentClickImage = nullptr;
        });
    }
    SetVerticesDirty();
}

void TextPro::AddImages(const std::vector<SpriteInfo>& infos) {
    for (const SpriteInfo& i : infos) AddImage(i);
}

// Hides the children instead of destroying them, which lets AddImage start again from child 0.
void TextPro::ClearImages() {
    spriteInfoList_.clear();
    if (transform())
        for (engine::Transform* ch : transform()->children()) ch->gameObject()->SetActive(false);
    SetVerticesDirty();
}

void TextPro::OnPopulateMesh(engine::VertexHelper& vh) {
    // The base call must come first: it fills the vertices and the layout whose quads are read
    // below.
    engine::Text::OnPopulateMesh(vh);
    // The k-th image goes over the k-th placeholder the layout drew.
    const auto& quads = cachedTextGenerator().quads();
    auto& v = vh.mutableVertices();
    const auto* rt = GetComponent<engine::RectTransform>();
    const float textWidth = rt ? rt->size().x : 0.0f;
    // The test runs before the decrement, so the unsigned index ends at 0 without wrapping.
    for (size_t k = spriteInfoList_.size(); k-- > 0;) {
        // An image without a placeholder or child is passed over and its child is not moved.
        if (k >= quads.size() || !transform() || k >= transform()->children().size()) continue;
        const size_t a = static_cast<size_t>(quads[k].vertexStart);
        if (a + 3 >= v.size()) continue;
        const engine::Vector3 corner = v[a + 3].position;
        // Folding three vertices onto the fourth leaves the placeholder with no area, so it draws
        // nothing while the vertex count stays the same.
        for (size_t q = 0; q < 3; ++q) v[a + q].position = corner;
        engine::GameObject* child = transform()->children()[k]->gameObject();
        const auto* irt = child->GetComponent<engine::RectTransform>();
        const engine::Vector2 size = irt ? irt->sizeDelta : engine::Vector2{};
        // The child goes half its size right of and above the corner, less 4 in height: corner
        // (10, 20) and size 30 x 40 give (25, 36).
        float x = corner.x + size.x * 0.5f;
        const float y = corner.y + size.y * 0.5f - 4;
        if (spriteInfoList_[k].isCenter) {
            // Half of the free width is added: a text 200 wide and an image 50 wide shift it by
            // 75.
            x += (textWidth - size.x) * 0.5f;
            child->transform()->SetLocalScale({SpriteCenterScale, SpriteCenterScale, 1});
        }
        child->transform()->SetLocalPosition({x, y, 0});
    }
}

void TextProQuad::Awake() {
    if (!textPro) textPro = GetComponent<TextPro>();
    // Entries set on the component itself win; otherwise it takes its own copy of the shared ones.
    if (spriteDict.serializationKeys.empty() && SharedSprites != nullptr) spriteDict = *SharedSprites;
}

void TextProQuad::SetTextProText(const std::string& input) {
    std::u16string text = engine::Utf8ToUtf16(input);
    auto lm = Global::Singleton::GetInstance<Localisation::LanguageManager>();
    if (lm && lm->language == Localisation::Language::AR) {
        // In this language the icon name is removed and written again before each closing bracket,
        // so "icon1[]" becomes "[icon1]".
        text = engine::Utf8ToUtf16(Localisation::ReplaceAll(Localisation::ReplaceAll(input, "icon1", ""), "]", "icon1]"));
    }
    std::u16string sb;
    std::vector<SpriteInfo> infos;
    const auto* rt = textPro ? textPro->GetComponent<engine::RectTransform>() : nullptr;
    // With no rectangle the width is 0, which shrinks every sprite to nothing, so the tags stay in
    // the text as written.
    const float width = rt ? rt->size().x : 0.0f;
    // Pictures grow with the font: size 30 over a base of 20 scales them by 1.5. A base of 0 would
    // divide by zero, so it means no scaling.
    const float scale = textPro && baseFontSize != 0 ? static_cast<float>(textPro->fontSize) / static_cast<float>(baseFontSize) : 1.0f;
    // last is the end of the last replaced tag and start the latest opening character. With
    // brackets as markers and a known icon1, "Hi [icon1]!" gives start 3 and last 9: "Hi " is
    // copied, the placeholder follows, and "!" is added after the loop.
    int last = -1, start = -1;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == tagStartChar) {
            // A later opening character replaces an unclosed one, so "[a[b]" looks up b and keeps
            // "[a" as text.
            start = i;
        } else if (c == tagEndChar && start >= 0) {
            std::u16string inner = text.substr(static_cast<size_t>(start + 1), static_cast<size_t>(i - start - 1));
            const size_t split = inner.find(tagSplitChar);
            std::string name = engine::Utf16ToUtf8(split == std::u16string::npos ? inner : inner.substr(0, split));
            const size_t b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t");
            name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
            SizedSprite sprite;
            // Leaving last unchanged keeps an unknown tag in the text, markers included.
            if (!spriteDict.TryGetValue(name, sprite)) continue;
            const engine::Vector2 size = SpriteExtensions::GetRatioSizeByMax(sprite, width, 500, scale);
            // A sprite of no size has no shape to hold a place for.
            if (size.x <= 0 || size.y <= 0) continue;
            sb += text.substr(static_cast<size_t>(last + 1), static_cast<size_t>(start - last - 1));
            char quad[96];
            // size is the rounded height and width a ratio to it, so a 60 x 40 picture gives
            // size=0040 width=1.500.
            std::snprintf(quad, sizeof quad, "<quad material=1 size=%04d width=%.3f />", static_cast<int>(std::lround(size.y)),
                          static_cast<double>(size.x / size.y));
            sb += engine::Utf8ToUtf16(quad);
            infos.push_back({sprite, size, false, nullptr});
            last = i;
        }
    }
    // Runs even when no tag was found, so the previous text's pictures disappear; it must precede
    // AddImages, which picks children by the length of the list.
    if (textPro) textPro->ClearImages();
    OriginalText = engine::Utf16ToUtf8(text);
    // Each replacement adds a placeholder, so an empty sb means that no tag was replaced and the
    // text is set as it is.
    if (!sb.empty()) {
        sb += text.substr(static_cast<size_t>(last + 1));
        text = sb;
        if (textPro) textPro->AddImages(infos);
    }
    if (textPro) textPro->SetText(engine::Utf16ToUtf8(text));
}
