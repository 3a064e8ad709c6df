/*
 * Paints the active, visible sprites under a root onto a render texture on the CPU, as flat
 * coloured rectangles. Both Capture overloads collect and sort the pieces with visiblePieces and
 * hand them to draw; they differ only in where the world area comes from. No state is kept between
 * calls, so the picture depends on the board, the area and the target's size alone.
 */
#include "qa/board_capture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"

namespace Core::QA {

namespace {

struct Piece {
    engine::Rect rect;
    engine::Color32 color;
    int order;
};

std::vector<Piece> visiblePieces(const engine::GameObject* root) {
    std::vector<Piece> pieces;
    if (root == nullptr) return pieces;
    // Hierarchy order within a sorting order, as drawn.
    for (engine::SpriteRenderer* r : root->GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!r->isActiveAndEnabled() || r->color.a <= 0) continue;
        const engine::Transform* t = r->gameObject()->transform();
        const engine::Vector3 p = t->position();
        const engine::Vector3 s = t->lossyScale();
        // A mirrored sprite has a negative scale but covers the same ground, hence the absolute
        // values.
        const float w = std::fabs(r->size.x * s.x), h = std::fabs(r->size.y * s.y);
        if (w <= 0 || h <= 0) continue;
        // The position is taken as the centre: x 2 with width 1 spans 1.5 to 2.5.
        pieces.push_back({engine::Rect(p.x - w / 2, p.y - h / 2, w, h), engine::Color32::From(r->color), r->sortingOrder});
    }
    // The stable sort keeps pieces of equal order as they were collected. A plain sort could swap
    // overlapping ones and change the picture of an unchanged board.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.order < b.order; });
    return pieces;
}

// The products are computed as int, so they do not wrap at 255. Adding 127 rounds to the nearest
// value; alpha 255 gives exactly top and alpha 0 exactly below.
uint8_t over(uint8_t top, uint8_t below, uint8_t alpha) {
    return static_cast<uint8_t>((top * alpha + below * (255 - alpha) + 127) / 255);
}

void draw(const std::vector<Piece>& pieces, engine::RenderTexture& target, engine::Rect area) {
    engine::Texture& tex = *target.colorBuffer;
    tex.Fill({0, 0, 0, 255});
    // An empty area leaves the target opaque black and keeps the divisions below from dividing by
    // zero.
    if (area.width <= 0 || area.height <= 0) return;
    const float sx = static_cast<float>(target.width) / area.width;
    const float sy = static_cast<float>(target.height) / area.height;
    for (const Piece& piece : pieces) {
        // Pixels whose centres fall inside the piece; y grows upwards in the world, downwards in rows.
        const int x0 = std::max(0, static_cast<int>(std::ceil((piece.rect.xMin() - area.x) * sx - 0.5f)));
        // The end is exclusive and rounded like the start, so pieces sharing an edge neither
        // overlap nor leave a gap. At 8 pixels per unit, a piece from 1 to 2 fills pixels 8 to 15.
        const int x1 = std::min(target.width, static_cast<int>(std::ceil((piece.rect.xMax() - area.x) * sx - 0.5f)));
        const int y0 = std::max(0, static_cast<int>(std::ceil((piece.rect.yMin() - area.y) * sy - 0.5f)));
        const int y1 = std::min(target.height, static_cast<int>(std::ceil((piece.rect.yMax() - area.y) * sy - 0.5f)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int row = target.height - 1 - y;
                const engine::Color32 below = tex.GetPixel(x, row);
                const engine::Color32 c = piece.color;
                tex.SetPixel(x, row, {over(c.r, below.r, c.a), over(c.g, below.g, c.a), over(c.b, below.b, c.a), 255});
            }
    }
}

}  // namespace

void BoardCapture::Capture(const engine::GameObject* root, engine::RenderTexture& target, engine::Rect area) {
    draw(visiblePieces(root), target, area);
}

void BoardCapture::Capture(const engine::GameObject* root, engine::RenderTexture& target) {
    const std::vector<Piece> pieces = visiblePieces(root);
    if (pieces.empty()) {
        // Without pieces there are no bounds to take, but draw must still run to wipe the former
        // picture.
        draw(pieces, target, {});
        return;
    }
    // The bounds start from the first piece, not from zero, which would pull the world origin into
    // the area.
    float x0 = pieces[0].rect.xMin(), x1 = pieces[0].rect.xMax(), y0 = pieces[0].rect.yMin(), y1 = pieces[0].rect.yMax();
    for (const Piece& p : pieces) {
        x0 = std::min(x0, p.rect.xMin());
        x1 = std::max(x1, p.rect.xMax());
        y0 = std::min(y0, p.rect.yMin());
        y1 = std::max(y1, p.rect.yMax());
    }
    draw(pieces, target, engine::Rect(x0, y0, x1 - x0, y1 - y0));
}

}  // namespace Core::QA
