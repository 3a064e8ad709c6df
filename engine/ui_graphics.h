#pragma once
// Drawn user-interface elements, headless: what the game reads and writes of
// them (colour, text, group alpha, rectangle size). Nothing is drawn.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/component.h"
#include "engine/text_generator.h"
#include "engine/ui_mesh_support.h"
#include "engine/vector.h"

namespace engine {

class VertexHelper;

class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether it catches touches (GraphicRaycaster).
    bool raycastTarget = true;

    // The vertex stream: marking runs the callbacks at once (the layout ones
    // also for a layout mark); the next read of vertices() rebuilds.
    virtual void SetVerticesDirty();
    virtual void SetLayoutDirty();
    void SetAllDirty() {
        SetLayoutDirty();
        SetVerticesDirty();
    }
    int RegisterDirtyVerticesCallback(std::function<void()> callback);
    int RegisterDirtyLayoutCallback(std::function<void()> callback);
    void UnregisterDirtyCallback(int id);
    // Builds the vertices: the graphic's own, then every enabled mesh effect
    // on the object, in component order.
    void Rebuild();
    // The built vertices (four per quad), rebuilt first when marked dirty.
    const std::vector<UIVertex>& vertices();
    bool verticesDirty() const { return verticesDirty_; }

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    struct Callback {
        int id;
        bool layout;
        std::function<void()> fn;
    };
    std::vector<Callback> callbacks_;
    int nextCallback_ = 0;
    bool verticesDirty_ = true;
    std::vector<UIVertex> built_;
};

// Reworks the vertices of the graphic on its object after they are built.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    // Enabled and, on an object, active in the hierarchy.
    bool IsActive() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Draws a copy of the vertices behind them, moved and tinted.
class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    void ModifyMesh(VertexHelper& vh) override;
    // Over a triangle stream: appends the copy of [start, end) moved by (x, y) in the effect colour.
    void ApplyShadow(std::vector<UIVertex>& verts, size_t start, size_t end, float x, float y) const;
};

class Sprite;

class Material;

class Texture;

class Image : public Graphic {
public:
    std::unique_ptr<Component> CloneComponent() const override;
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<Material> material;
};

// A graphic showing a texture as it is (no sprite).
class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<Material> material;
};

// Text laid out by the TextGenerator over its font (a text without a font
// lays out with the headless default: half the font size per character),
// inside its rectangle (an object without one: no width limit).
class Text : public Graphic {
public:
    std::unique_ptr<Component> CloneComponent() const override;
    std::string text;
    // The font drawing it; none keeps the built-in one.
    std::shared_ptr<const Font> font;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // Assigns and marks layout and vertices dirty (a plain write of `text` marks nothing).
    virtual void SetText(const std::string& value);
    // The width of the text on one line.
    float preferredWidth() const;
    // Its height wrapped to the rectangle's width.
    float preferredHeight() const;
    // How many characters (UTF-16 units) show in a box of that size.
    int VisibleCharacters(float width, float height) const;
    // Characters (code points) of the text.
    int Length() const;
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // Laid out for the rectangle, as last built or measured.
    const TextGenerator& cachedTextGenerator();
    // The current lines (laid out again for the current text and rectangle).
    const std::vector<UILineInfo>& lines();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // The text drawn; overrides draw another one in its place.
    virtual const std::string& TextToDraw() const { return text; }
    Vector2 Extents() const;

private:
    TextGenerator generator_;
};

// The graphic of the skeletal-animation runtime inside the user interface:
// plays like SkeletonAnimation, and starts with its starting animation.
class SkeletonGraphic : public Graphic, public SkeletonPlayer {
public:
    std::string startingAnimation;
    bool startingLoop = false;
    // Bounds of the last mesh built (here: its rectangle, centred on it).
    Bounds meshBounds() const;
    // An update by dt seconds, and the late update that builds the mesh.
    void UpdateBy(float dt) {
        ++updates_;
        Advance(dt);
    }
    void LateUpdateMesh() { Render(); }
    int updates() const { return updates_; }

protected:
    void Start() override {
        if (!startingAnimation.empty()) SetAnimation(0, startingAnimation, startingLoop);
    }
    void Update() override;

private:
    int updates_ = 0;
};

// Alpha applied to a whole subtree of user-interface elements.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Size of a user-interface element relative to its anchors.
//
// Layout: the anchors are fractions of the parent rectangle (the parent's
// RectTransform; a root holding a Canvas fills the screen at the canvas's
// scale). The size is the anchors' span of the parent plus sizeDelta; the
// pivot sits at the anchors' reference point plus anchoredPosition. Screen
// rectangles follow the local scales up the chain; rotation is ignored.
class RectTransform : public Component {
public:
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{};
    // The point it turns and sizes around, as fractions of its size.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    // The parent's RectTransform, or null for a root of the layout.
    RectTransform* parentRect() const;
    // The rectangle in its own space (relative to the pivot).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Distances of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // The pivot's place in the parent's space (relative to the parent's
    // pivot); the transform's local position mirrors it.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    void SetAnchoredPosition(Vector2 p);
    // The rectangle in the parent's space.
    Rect rectInParent() const;
    // Screen pixels (origin lower left).
    Rect ScreenRect() const;
    // Screen point to its own space (relative to the pivot); false when the
    // element has no extent on screen.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    // Pixels per unit of its own space, and where its pivot lands on screen.
    void ScreenFrame(Vector2& pivotOnScreen, Vector2& scale) const;

    std::unique_ptr<Component> CloneComponent() const override;

private:
    Vector2 AnchorReference() const;
};

}  // namespace engine
