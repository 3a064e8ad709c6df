/*
 * Gives the panels one common height, once at start, from the illustration's texture and the
 * parent's width.
 */
#include "ui/effects/comic_set.h"

#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"

void ComicSet::Start() {
    if (!oriIllustration || !oriIllustration->sprite || !oriIllustration->sprite->texture) return;
    const engine::Texture& tex = *oriIllustration->sprite->texture;
    // A texture with no size has no shape to keep.
    if (tex.width() <= 0 || tex.height() <= 0) return;
    const float aspect = static_cast<float>(tex.width()) / static_cast<float>(tex.height());
    const engine::Transform* parent = transform()->parent();
    const auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRect) return;
    // A 2000 x 1000 texture has aspect 2, so a parent 1000 wide gives 500.
    const float height = parentRect->size().x / aspect;
    // Changing sizeDelta by the difference reaches the height even when anchors stretch the panel.
    for (engine::RectTransform* rt : setIllustrations)
        if (rt) rt->sizeDelta.y += height - rt->size().y;
}
