/*
 * Turns board directions and neighbour data into what a view object shows: local rotations,
 * sprites and visible line pieces. The rotation setters choose an angle from configured fields by
 * direction and hand it to one helper that skips a null transform. The candy cane code reads its
 * direction and side masks from the view data, rotates its parts, then chooses sprites by how many
 * sides are occupied. The cat line code compares three consecutive cells and remembers the chosen
 * object and sprites, so setSceneObject has to run before setLineGlow.
 */
#include "match3/view/all_dir_rotation_view_com.h"

#include "match3/core/view_databases.h"

namespace Core {

namespace {

bool IsStraight(Dir d) { return d == Dir::Top || d == Dir::Bottom || d == Dir::Left || d == Dir::Right; }
// Depends on the numeric values of Dir, so renumbering that enum changes the result without a
// compile error.
bool IsTurn(Dir d) {
    const auto v = static_cast<int32_t>(d);
    return v >= 17 && v <= 24;
}
// Sets an absolute local angle, so repeated calls replace the rotation instead of adding to it.
void Turn(engine::Transform* t, engine::Vector3 e) {
    if (t != nullptr) t->SetLocalEulerAngles(e);
}

}  // namespace

// A direction outside the twelve cases leaves the angle at zero, and the transform is still
// written, so an earlier rotation is reset.
void AllDirRotationViewCom::SetDir(Dir dir) {
    ViewComUsage::Report("AllDirRotationViewCom");
    engine::Vector3 e{};
    switch (dir) {
        case Dir::Top: e = top; break;
        case Dir::Bottom: e = bottom; break;
        case Dir::Left: e = left; break;
        case Dir::Right: e = right; break;
        case Dir::Top_Left: e = top_left; break;
        case Dir::Top_Right: e = top_right; break;
        case Dir::Bottom_Left: e = bottom_left; break;
        case Dir::Bottom_Right: e = bottom_right; break;
        case Dir::Left_Top: e = left_top; break;
        case Dir::Left_Bottom: e = left_bottom; break;
        case Dir::Right_Top: e = right_top; break;
        case Dir::Right_Bottom: e = right_bottom; break;
        default: break;
    }
    Turn(transform(), e);
}

// Only the four straight directions have start and end variants; a corner ignores the flag.
void ConveyorDirRotationViewCom::SetRotation(Dir dir, int32_t flag) {
    ViewComUsage::Report("ConveyorDirRotationViewCom");
    // Dir::Left with flag 0 gives start_left, with flag 1 end_left, and with another value such as
    // -1 plain left.
    auto pick = [flag](engine::Vector3 plain, engine::Vector3 start, engine::Vector3 end) {
        return flag == 0 ? start : (flag == 1 ? end : plain);
    };
    engine::Vector3 e{};
    switch (dir) {
        case Dir::Top: e = pick(top, start_top, end_top); break;
        case Dir::Bottom: e = pick(bottom, start_bottom, end_bottom); break;
        case Dir::Left: e = pick(left, start_left, end_left); break;
        case Dir::Right: e = pick(right, start_right, end_right); break;
        case Dir::Top_Left: e = top_left; break;
        case Dir::Top_Right: e = top_right; break;
        case Dir::Bottom_Left: e = bottom_left; break;
        case Dir::Bottom_Right: e = bottom_right; break;
        case Dir::Left_Top: e = left_top; break;
        case Dir::Left_Bottom: e = left_bottom; break;
        case Dir::Right_Top: e = right_top; break;
        case Dir::Right_Bottom: e = right_bottom; break;
        default: break;
    }
    Turn(transform(), e);
}

// A direction that is neither straight nor a turn leaves the current sprite in place.
void ConveyorDirViewCom::SetDir(Dir dir, int32_t flag) {
    ViewComUsage::Report("ConveyorDirViewCom");
    if (IsStraight(dir))
        ShowSprite(target, flag == -1 ? normal : start_normal);  // first and last share one sprite
    else if (IsTurn(dir))
        ShowSprite(target, rotate);
}

void CandyCaneAroundViewCom::initView(const ViewDatabases& data) {
    ViewComUsage::Report("CandyCaneAroundViewCom");
    Dir dir = Dir::None;
    bool isStart = false, isEnd = false;
    int32_t first = 0, second = 0;
    data.TryGetValue(ViewDatabasesKey::candyCaneDir, dir);
    data.TryGetValue(ViewDatabasesKey::isStart, isStart);
    data.TryGetValue(ViewDatabasesKey::isEnd, isEnd);
    data.TryGetValue(ViewDatabasesKey::candyCanefirstLevelAroundClip, first);
    data.TryGetValue(ViewDatabasesKey::candyCanesecondLevelAroundClip, second);

    engine::Vector3 e{};
    switch (dir) {
        case Dir::Top: e = botToTopRotation; break;
        case Dir::Bottom: e = topToBotRotation; break;
        case Dir::Left: e = rightToLeftRotation; break;
        case Dir::Right: e = leftToRightRotation; break;
        case Dir::Top_Left: e = topToLeftRotation; break;
        case Dir::Top_Right: e = topToRightRotation; break;
        case Dir::Bottom_Left: e = botToLeftRotation; break;
        case Dir::Bottom_Right: e = botToRightRotation; break;
        case Dir::Left_Top: e = leftToTopRotation; break;
        case Dir::Left_Bottom: e = leftToBotRotation; break;
        case Dir::Right_Top: e = rightToTopRotation; break;
        case Dir::Right_Bottom: e = rightToBotRotation; break;
        default: break;
    }
    for (engine::Transform* t : {rotateTransform, botPart1, botPart2, botPart3}) Turn(t, e);

    // Bits outside the four sides are dropped, because the comparisons with a single side below
    // need an exact match.
    const int32_t around = (isUseFirstParam ? first : second) & static_cast<int32_t>(AroundDir::FourDir);
    const bool t = HasBits(around, AroundDir::Top), b = HasBits(around, AroundDir::Bottom),
               l = HasBits(around, AroundDir::Left), r = HasBits(around, AroundDir::Right);
    // Each bool adds 0 or 1, so the count runs from 0 to 4.
    const int count = t + b + l + r;
    auto show = [this](const SpritePtr& cane, const SpritePtr& decor) {
        ShowSprite(candyCaneGo, cane);
        ShowSprite(decorGo, decor);
    };
    // With no occupied side, being the start wins over being the end, and both win over the
    // direction.
    if (count == 0) {
        if (isStart)
            show(oneSideBot, botDecor);
        else if (isEnd)
            show(oneSideTop, midDecor);
        else if (IsStraight(dir))
            show(twoSidesMid, mid);
        else if (dir != Dir::None)
            show(twoSidesCorner, cornerDecor);
        return;
    }
    if (count == 1) {
        if (isStart) return show(bot, botDecor);
        if (isEnd) return show(top, midDecor);
        // The neighbour that gives the from-side and the to-side piece.
        Dir from = Dir::None, to = Dir::None;
        // The direction fixes which single side counts as "from" and which as "to".
        // Dir::Right_Bottom with only the left side set fails the Bottom test, matches Left, and
        // shows toSideCorner.
        switch (dir) {
            case Dir::Top: from = Dir::Top, to = Dir::Bottom; break;
            case Dir::Bottom: from = Dir::Bottom, to = Dir::Top; break;
            case Dir::Left: from = Dir::Left, to = Dir::Right; break;
            case Dir::Right: from = Dir::Right, to = Dir::Left; break;
            case Dir::Top_Left:
            case Dir::Right_Bottom: from = Dir::Bottom, to = Dir::Left; break;
            case Dir::Top_Right:
            case Dir::Left_Bottom: from = Dir::Right, to = Dir::Bottom; break;
            case Dir::Bottom_Left:
            case Dir::Right_Top: from = Dir::Left, to = Dir::Top; break;
            case Dir::Bottom_Right:
            case Dir::Left_Top: from = Dir::Top, to = Dir::Right; break;
            default: return;
        }
        const bool straight = IsStraight(dir);
        // Works only while the straight Dir values equal the matching AroundDir bits. A side
        // matching neither leaves the cane sprite as it was, while the decor is still set.
        if (around == static_cast<int32_t>(from))
            ShowSprite(candyCaneGo, straight ? fromSideMid : fromSideCorner);
        else if (around == static_cast<int32_t>(to))
            ShowSprite(candyCaneGo, straight ? toSideMid : toSideCorner);
        ShowSprite(decorGo, straight ? midDecor : cornerDecor);
        return;
    }
    // The side mask alone decides here: top and bottom give the middle piece, top and left the
    // corner. Three or four sides change no sprite.
    if (count == 2) {
        if ((t && b) || (l && r))
            show(mid, midDecor);
        else
            show(corner, cornerDecor);
    }
}

// --- cat line ---

bool CatLineViewCom::isToUp(RowCol a, RowCol b) { return a.col == b.col && b.row < a.row; }
// Rows grow downwards. The strict comparison makes all four direction tests false when both cells
// are the same.
bool CatLineViewCom::isToDown(RowCol a, RowCol b) { return a.col == b.col && b.row > a.row; }
bool CatLineViewCom::isToLeft(RowCol a, RowCol b) { return a.row == b.row && b.col < a.col; }
bool CatLineViewCom::isToRight(RowCol a, RowCol b) { return a.row == b.row && b.col > a.col; }

void CatLineViewCom::init() {
    setOrderInLayer(0);
    for (engine::GameObject* go : {lineGo, lineToLeftGo, lineToRightGo}) SetActive(go, false);
}

// Adds to the present sorting order instead of setting it: two calls with 2 raise it by 4.
void CatLineViewCom::setOrderInLayer(int32_t order) {
    for (engine::GameObject* go : {lineGo, lineToLeftGo, lineToRightGo})
        if (auto* r = SpriteRendererOf(go)) r->sortingOrder += order;
}

// Activates the chosen object without hiding the other two, so init has to run first when a
// different piece is to be shown.
void CatLineViewCom::setSceneObject(RowCol previous, RowCol current, RowCol next, int32_t spriteIndex) {
    ViewComUsage::Report("CatLineViewCom");
    // Odd indexes use otherLines: 3 takes otherLines, 4 takes lines. Testing against zero also
    // covers negative odd values, whose remainder is -1.
    currentLines = (spriteIndex % 2 != 0) ? &otherLines : &lines;
    const SpriteList* array = currentLines;
    engine::GameObject* go = nullptr;
    int32_t glow = -1;
    bool flip = false;
    float angle = 0;
    // Straight runs are settled first, so the branches below deal with corners. Previous (3,2) and
    // next (1,2) share a column and go up, giving glow sprite 3.
    if (previous.col == next.col && next.row != previous.row) {
        go = lineGo, glow = next.row < previous.row ? 3 : 2;
    } else if (previous.row == next.row && next.col != previous.col) {
        go = lineGo, glow = next.col < previous.col ? 3 : 2, angle = 90;
    } else if (isToUp(previous, current)) {
        array = &lineCorners, glow = 2;
        go = (next.row == current.row && next.col < previous.col) ? lineToLeftGo : lineToRightGo;
    } else if (isToRight(previous, current)) {
        // One corner object serves both turns after a step right: previous (2,1), current (2,2),
        // next (1,2) turns up and is flipped.
        array = &lineCorners, glow = 3, go = lineToLeftGo;
        flip = next.row < previous.row && next.col == current.col;
    } else if (isToDown(previous, current)) {
        array = &lineCorners, glow = 2, flip = true;
        go = (next.row == current.row && next.col > previous.col) ? lineToRightGo : lineToLeftGo;
    } else if (isToLeft(previous, current)) {
        array = &lineCorners, glow = 3, go = lineToRightGo;
        flip = !(next.row > previous.row && next.col == current.col);
    } else {
        // No single straight step leads into the current cell, so the last object is kept, with
        // the plain line list and the earlier glow sprite.
        go = currentGo;
    }
    // Stored for setLineGlow, which must take its sprite from the same list as the shape on show.
    currentGo = go;
    currentLines = array;
    if (glow >= 0) {
        SpritePtr s;
        if (SpriteAt(*array, glow, "CatLineViewCom", s)) nextGlowSprite = s;
    }
    SetActive(go, true);
    if (auto* r = SpriteRendererOf(go)) {
        SpritePtr s;
        if (SpriteAt(*array, 0, "CatLineViewCom", s)) r->sprite = s;
        r->flipY = flip;
    }
    if (go != nullptr) go->transform()->SetLocalEulerAngles({0, 0, angle});
}

// Half glow uses the directional sprite stored by setSceneObject; other values use entry 1 of the
// remembered list.
void CatLineViewCom::setLineGlow(int32_t glowIndex) {
    auto* r = SpriteRendererOf(currentGo);
    if (r == nullptr) return;
    if (glowIndex == static_cast<int32_t>(GlowState::halfGlow)) {
        r->sprite = nextGlowSprite;
    } else if (currentLines != nullptr) {
        SpritePtr s;
        if (SpriteAt(*currentLines, 1, "CatLineViewCom", s)) r->sprite = s;
    }
}

}  // namespace Core
