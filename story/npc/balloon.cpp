/*
 * Keeps speech, picture, expression and ellipsis bubbles over a character by projecting a head
 * point onto the canvas every frame. A talk on the area-bound kinds runs prepare, which stores
 * target, camera and offset and stretches the authored polygon, then handlePoly, which shrinks it
 * by half the body, so testing the body's centre is enough to keep the whole body inside.
 * LateUpdate then goes through setMainPos to setStemPos, whose overrides give each kind its own
 * stem. Pop-ins share sequence_ and popTimer_, and fadeOut stops both before it starts fading. The
 * ellipsis repeats the projection by itself, without an area or stem.
 */
#include "story/npc/balloon.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/screen.h"
#include "engine/text_generator.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "runtime/core/time_manager.h"
#include "story/npc/balloon_geometry.h"
#include "story/npc/expression_balloon.h"
#include "story/npc/npc_balloon_position.h"
#include "storyworld/camera/base_camera_controller.h"

namespace story {

namespace {
// Gives null for a null rect or one without a graphic; BalloonSetAlpha and fadeOut both skip
// nulls, so callers pass the result on unchecked.
engine::Graphic* BalloonGraphicOf(engine::RectTransform* rect) {
    return rect ? rect->gameObject()->GetComponent<engine::Graphic>() : nullptr;
}
void BalloonSetAlpha(engine::Graphic* g, float a) {
    if (g) g->color.a = a;
}
}  // namespace

// Looks only at the direct children of "root" and matches part of the name, so a rig prefix before
// "Bone Pelvis" is accepted. The first match in child order wins.
engine::Transform* FindBalloonPelvis(engine::Transform* target) {
    engine::Transform* root = target ? target->Find("root") : nullptr;
    if (!root) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* c = root->GetChild(i);
        if (c->gameObject()->name().find("Bone Pelvis") != std::string::npos) return c;
    }
    return nullptr;
}

namespace {
engine::GameObject* BalloonPelvisObject(engine::GameObject* target) {
    engine::Transform* bone = FindBalloonPelvis(target ? target->transform() : nullptr);
    return bone ? bone->gameObject() : nullptr;
}
}  // namespace

// ---- shared ----------------------------------------------------------------

BalloonBase::BalloonBase() = default;
// The timer's callback holds a raw this, so it is cancelled along with the tween.
BalloonBase::~BalloonBase() {
    if (sequence_) sequence_->Kill();
    if (popTimer_) popTimer_->cancel();
}

void BalloonBase::init(int32_t npcId) {
    npcId_ = npcId;
    // The character's own height arrives with the target's NPCBalloonPosition on talk.
    balloonHeight = 1.5f;
}

// Authored x is measured from the centre, and the point order matters because the indices choose
// the rule. With width 1000 against 800, shift is 100: point 0 at -400 scales to -500, while point
// 2 at -300 moves to -400. A narrower canvas makes shift negative and pulls the points inwards.
std::vector<engine::Vector2> BalloonBase::AdaptPoly(std::span<const engine::Vector2> authored, float width,
                                                     float referenceWidth) {
    std::vector<engine::Vector2> out(authored.begin(), authored.end());
    // Without a reference width there is nothing to adapt to.
    if (referenceWidth <= 0) return out;
    const float shift = width / 2 - referenceWidth / 2;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i == 0 || i == 1 || i == 6 || i == 7)
            out[i].x *= width / referenceWidth;
        else
            out[i].x += out[i].x < 0 ? -shift : shift;
    }
    return out;
}

// The sign of each coordinate tells which way is inwards, so poly must still be centred on the
// origin. With halfSize (50, 20) and center (400, 300), the point (-300, 200) becomes (150, 480),
// now measured from the lower-left corner.
std::vector<engine::Vector2> BalloonBase::ShrinkPoly(std::span<const engine::Vector2> poly, engine::Vector2 halfSize,
                                                      engine::Vector2 center) {
    std::vector<engine::Vector2> out;
    out.reserve(poly.size());
    for (engine::Vector2 p : poly)
        out.push_back({p.x + (p.x > 0 ? -halfSize.x : halfSize.x) + center.x,
                       p.y + (p.y > 0 ? -halfSize.y : halfSize.y) + center.y});
    return out;
}

// Relies on center lying inside poly: the segment to an outside pos then has to cross an edge.
engine::Vector2 BalloonBase::KeepInArea(std::span<const engine::Vector2> poly, engine::Vector2 center,
                                        engine::Vector2 pos) {
    return BalloonGeometry::Pnpoly(poly, pos) ? pos : BalloonGeometry::GetCloserEdgePoint(center, pos, poly);
}

// Has to run before handlePoly in each talk, because it rebuilds poly_ around the origin and sets
// the center_ that the shrinking adds.
void BalloonBase::prepare(engine::Transform* target, engine::Vector2 offset) {
    thisRect_ = gameObject()->GetComponent<engine::RectTransform>();
    camera_ = engine::Camera::main();
    target_ = target ? target->gameObject() : nullptr;
    offset_ = offset;
    _isRootNull = storyworld::BaseCameraController::Root() == nullptr;
    if (target)
        if (auto* p = target->gameObject()->GetComponent<NPCBalloonPosition>()) balloonHeight = p->BalloonPosition;
    cameraSize_ = thisRect_ ? thisRect_->size() : engine::Vector2{};
    center_ = cameraSize_ * 0.5f;

    auto* collider = gameObject()->GetComponent<engine::PolygonCollider2D>();
    if (!collider) {
        poly_.clear();
        return;
    }
    // Always from the authored points, so each talk gives the same area.
    if (!authoredTaken_) {
        // SetPath below overwrites the collider's points, so they are copied once, on the first
        // talk. Reading them again later would stretch an already stretched outline.
        authoredPoly_ = collider->points();
        authoredTaken_ = true;
    }
    // The scaler is looked for on the third ancestor only. If the chain is shorter or the scaler
    // is absent, the reference width is 0 and AdaptPoly returns the authored points unchanged.
    const engine::Transform* third = transform();
    for (int i = 0; i < 3 && third; ++i) third = third->parent();
    const auto* scaler = third ? third->gameObject()->GetComponent<engine::CanvasScaler>() : nullptr;
    poly_ = AdaptPoly(authoredPoly_, cameraSize_.x, scaler ? scaler->referenceResolution.x : 0);
    collider->SetPath(0, poly_);
}

// Replaces poly_ in place and moves it from origin-centred to canvas coordinates, so it may run
// only once after each prepare; a second call would shrink and shift the area again.
void BalloonBase::handlePoly(engine::Vector2 halfSize) {
    halfSize_ = halfSize;
    poly_ = ShrinkPoly(poly_, halfSize, center_);
}

// The offset follows the camera zoom only if a camera root existed at talk time. A root that
// appears later is ignored until the next talk, and one that has gone since leaves the offset
// unscaled.
engine::Vector2 BalloonBase::adjustOffset() const {
    const auto* root = storyworld::BaseCameraController::Root();
    return _isRootNull || root == nullptr ? offset_ : offset_ * root->getZoomRatio();
}

// Viewport coordinates run from 0 to 1 across the view, so (0.5, 0.25) on a 1600 by 900 canvas
// gives (800, 225). camera_ is used unchecked; LateUpdate tests it first.
engine::Vector2 BalloonBase::ToCanvas(engine::Vector3 world) const {
    const engine::Vector3 vp = camera_->WorldToViewportPoint(world);
    return {vp.x * cameraSize_.x, vp.y * cameraSize_.y};
}

// The height is added in world space before projecting, so its length on the canvas changes with
// the camera's distance or zoom.
engine::Vector2 BalloonBase::headPoint() const {
    const engine::Vector3 p = target()->position();
    return ToCanvas({p.x, p.y + balloonHeight, p.z});
}

// pos is where the body is wanted and handle where it is allowed. Both go to the stem, since their
// difference shows how far the body was pushed.
void BalloonBase::setMainPos() {
    const engine::Vector2 head = headPoint();
    const engine::Vector2 pos = head + adjustOffset();
    const engine::Vector2 handle = KeepInArea(poly_, center_, pos);
    if (main) main->SetAnchoredPosition(handle);
    setStemPos(pos, handle, head);
}

void BalloonBase::setStemPos(engine::Vector2, engine::Vector2, engine::Vector2) {}

// Without a target or camera the body keeps its last position. BalloonText::quit uses this by
// clearing target_, which makes the text balloon fade in place.
void BalloonBase::LateUpdate() {
    if (!target_ || camera_ == nullptr) return;
    setMainPos();
}

engine::Transform* BalloonBase::target() const { return target_ ? target_->transform() : nullptr; }

// Kills the running sequence first, so an older pop-in does not go on writing the scale.
void BalloonBase::replaceSequence(engine::SequencePtr s) {
    if (sequence_) sequence_->Kill();
    sequence_ = std::move(s);
}

// A pending timer is cancelled first, so a quick second talk does not also get the earlier talk's
// callback. The callback tests self and main before using them, so afterShown may rely on main.
void BalloonBase::popStemAndBody(std::function<void()> afterShown) {
    if (stem) {
        stem->transform()->SetLocalScale({0, 0, 0});
        auto seq = engine::Tweening::NewSequence();
        seq->Append(engine::DOScale(stem->transform(), {1, 1, 1}, 0.3f));
        replaceSequence(seq);
    }
    if (popTimer_) popTimer_->cancel();
    engine::ObjectRef<engine::GameObject> self = gameObject();
    popTimer_ = Core::Manager::TimeManager::Instance()->timer(0.15f, [this, self, afterShown = std::move(afterShown)] {
        if (!self || !main) return;
        // Scaled to nothing before it is activated, so the body is not seen at full size first.
        main->transform()->SetLocalScale({0, 0, 0});
        auto seq = engine::Tweening::NewSequence();
        seq->Append(engine::DOScale(main->transform(), {1, 1, 1}, 0.3f));
        replaceSequence(seq);
        main->gameObject()->SetActive(true);
        if (afterShown) afterShown();
    });
}

// Stopping the timer keeps a pending pop-in from showing the body again during the fade. The fades
// start together with the same duration, so the last one's completion stands for them all. With no
// graphic to fade, onFinish runs inside this call.
void BalloonBase::fadeOut(std::vector<engine::Component*> graphics, std::function<void()> onFinish) {
    if (sequence_) sequence_->Kill();
    if (popTimer_) popTimer_->cancel();
    engine::TweenPtr last;
    for (engine::Component* c : graphics)
        if (auto* g = dynamic_cast<engine::Graphic*>(c)) last = engine::DOFade(g, 0, duration);
    if (last)
        last->OnComplete(std::move(onFinish));
    else if (onFinish)
        onFinish();
}

// ---- text ------------------------------------------------------------------

engine::Vector2 BalloonText::TextOffset(engine::Vector2 base, engine::Vector2 size, bool showLeft) {
    // Adds half the body so that base separates the head from the body's nearest lower corner,
    // whatever the text size. Base (20, 30) with size (200, 80) gives (120, 70) on the right and
    // (-120, 70) on the left.
    return showLeft ? engine::Vector2{-size.x / 2 - base.x, size.y / 2 + base.y}
                    : engine::Vector2{base.x + size.x / 2, size.y / 2 + base.y};
}

// Camera zoom scales only the base offset; the half body size is added afterwards, unscaled.
engine::Vector2 BalloonText::adjustOffset() const {
    return TextOffset(BalloonBase::adjustOffset(), main ? main->sizeDelta : engine::Vector2{}, showLeft_);
}

// lo and hi keep the stem 28 units in from the placed body's sides, and d is the same inset on the
// head's side of the wanted body. With width 200, pos.x 500, handle.x 450 and showLeft false, d is
// 428, within 378 to 522, so the stem stays put while the body slides.
BalloonStem BalloonText::StemFor(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2 size, float stemYOffset,
                                 bool showLeft) {
    const float w = size.x, h = size.y, hw = w / 2;
    const float lo = handle.x - hw + 28, hi = handle.x + hw - 28;
    const float d = showLeft ? pos.x + hw - 28 : pos.x - hw + 28;
    const auto clamp = [&](float x) { return x < lo ? lo : (x > hi ? hi : x); };
    float x, facing = 1;
    const float pushedLeft = pos.x - handle.x;
    if (handle.x > pos.x) {
        x = lo;
    } else if (handle.x == pos.x) {
        x = d;
    } else if (pushedLeft > w) {
        x = hi;
        facing = -1;
    } else if (pushedLeft > hw) {
        // Pushed left by more than half its width, the body has passed the head, so the stem turns
        // round and shifts by 45. With width 200, pos.x 500 and handle.x 350, d is 428 and x
        // becomes 383, inside 278 to 422.
        x = clamp(d - 45);
        facing = -1;
    } else {
        x = clamp(d);
    }
    // A body held well below its wanted height gets its stem on top, mirrored vertically. For
    // height 80 the limit is 52 units; stemYOffset is then -35.2, so subtracting it puts the stem
    // above the centre.
    const bool flip = pos.y - handle.y > 0.65f * h;
    const float y = flip ? handle.y - stemYOffset : handle.y + stemYOffset;
    return {{x, y}, {showLeft ? -facing : facing, flip ? -1.f : 1.f, 1}};
}

// Writes the stem's scale on every positioned frame, which would override a scale tween;
// finishRect therefore brings the stem in by alpha.
void BalloonText::setStemPos(engine::Vector2 pos, engine::Vector2 handle, engine::Vector2) {
    if (!stem || !main) return;
    const BalloonStem s = StemFor(pos, handle, main->sizeDelta, stemYOffset_, showLeft_);
    stem->SetAnchoredPosition(s.position);
    stem->transform()->SetLocalScale(s.scale);
}

// A sentence up to kMaxWidth wide is laid out at once; a wider one is finished by LateUpdate on a
// later frame. In both cases prepare comes before finishRect, which shrinks the area.
void BalloonText::talk(const std::string& sentence, engine::Transform* target, engine::Vector2 offset, float,
                       bool showLeft, bool isShock) {
    auto* body = main ? main->gameObject()->GetComponent<engine::Image>() : nullptr;
    const engine::Image* look = isShock ? shockImage : commonImage;
    if (body && look) body->sprite = look->sprite;
    if (stem) stem->gameObject()->SetActive(!isShock);
    if (text) text->SetText(sentence);
    showLeft_ = showLeft;
    prepare(target, offset);
    if (!main || !text) return;
    const float width = text->preferredWidth();
    if (width > kMaxWidth) {
        // Too wide for one line: wrap at the limit, hidden until the wrapped
        // width is known after this frame.
        main->sizeDelta = {kMaxWidth, 0};
        for (engine::Graphic* g : {BalloonGraphicOf(main), static_cast<engine::Graphic*>(text), BalloonGraphicOf(stem)})
            BalloonSetAlpha(g, 0);
        waitingForWidth_ = true;
        waitFrame_ = engine::Time::frameCount();
        return;
    }
    main->sizeDelta = {width, 0};
    finishRect();
}

// The frame number check keeps the measuring out of the frame in which talk ran. Once the width is
// known, positioning follows in the same call, so the body does not pop up at an old place.
void BalloonText::LateUpdate() {
    if (waitingForWidth_ && engine::Time::frameCount() != waitFrame_) {
        waitingForWidth_ = false;
        engine::TextGenerator g;
        g.Populate(text->text, text->GetGenerationSettings({kMaxWidth, 1e6f}));
        float lo = 0, hi = 0;
        for (size_t i = 0; i < g.characters().size(); ++i) {
            const float x = g.characters()[i].cursorPos.x;
            lo = i == 0 ? x : std::min(lo, x);
            hi = i == 0 ? x : std::max(hi, x);
        }
        // The span between the outermost cursor positions is divided by this scale, then padded by
        // 32. At screen height 1500 the scale is 2, so a span of 600 gives a width of 332. Text
        // without characters gives 32.
        const float scale = static_cast<float>(engine::Screen::height()) / 750.f;
        main->sizeDelta = {(hi - lo) / scale + 32, 0};
        finishRect();
    }
    // Skipped while waiting, because the body has no final size and the area is not yet shrunk to
    // match.
    if (!waitingForWidth_) BalloonBase::LateUpdate();
}

// Needs main and text set, and the final width already in main's sizeDelta, since the text height
// depends on it. Restoring alpha also undoes an earlier fade-out.
void BalloonText::finishRect() {
    for (engine::Graphic* g : {BalloonGraphicOf(main), static_cast<engine::Graphic*>(text), BalloonGraphicOf(stem)})
        BalloonSetAlpha(g, 1);
    // The height a vertical fit gives the wrapped text.
    engine::TextGenerator g;
    const float h = g.GetPreferredHeight(text->text, text->GetGenerationSettings({main->sizeDelta.x, 0}));
    main->sizeDelta = {main->sizeDelta.x, h};
    // The extra 17.5 keeps the body that much further from the area's top and bottom than its own
    // half height requires.
    handlePoly({main->sizeDelta.x / 2, h / 2 + 17.5f});
    // Places the stem 4.8 units above the body's lower edge: height 80 gives -35.2 from the
    // centre.
    stemYOffset_ = 4.8f - h / 2;
    // Pop: the body grows, then the stem fades in.
    if (auto* s = BalloonGraphicOf(stem)) s->color = {1, 1, 1, 0};
    main->transform()->SetLocalScale({0, 0, 0});
    auto seq = engine::Tweening::NewSequence();
    seq->Append(engine::DOScale(main->transform(), {1, 1, 1}, duration));
    if (auto* s = BalloonGraphicOf(stem)) seq->Append(engine::DOFade(s, 1, duration / 2));
    replaceSequence(seq);
}

// Clearing waitingForWidth_ matters when quitting right after a long sentence: otherwise
// LateUpdate would call finishRect, which makes everything opaque and starts the pop-in again.
void BalloonText::quit(std::function<void()> onFinish) {
    target_ = {};
    waitingForWidth_ = false;
    fadeOut({BalloonGraphicOf(stem), text, BalloonGraphicOf(main)}, std::move(onFinish));
}

// ---- thought ---------------------------------------------------------------

engine::Vector2 BalloonSprite::StemFor(engine::Vector2 handle, engine::Vector2 head) {
    // For head (400, 200) and handle (450, 430), a is (400, 330) and the stem lands at (410, 350).
    const engine::Vector2 a = head + engine::Vector2{0, 130};
    return a + (handle - a) / 5;
}

void BalloonSprite::setStemPos(engine::Vector2, engine::Vector2 handle, engine::Vector2 head) {
    if (stem) stem->SetAnchoredPosition(StemFor(handle, head));
}

void BalloonSprite::talk(const std::shared_ptr<const engine::Sprite>& sprite, engine::Transform* target,
                         engine::Vector2 offset, float, bool, bool) {
    if (image) image->sprite = sprite;
    prepare(target, offset);
    if (!main) return;
    // The picture does not change the body's size here, so the area can be shrunk at once, before
    // the body is hidden for the pop-in.
    handlePoly(main->size() * 0.5f);
    main->gameObject()->SetActive(false);
    popStemAndBody();
}

// target_ stays set, so this balloon goes on following the character while it fades, unlike the
// text balloon.
void BalloonSprite::quit(std::function<void()> onFinish) {
    fadeOut({BalloonGraphicOf(stem), image, BalloonGraphicOf(main)}, std::move(onFinish));
}

// ---- expression ------------------------------------------------------------

BalloonExpression::BalloonExpression() = default;
// Defined here, where ExpressionBalloon is a complete type, as the unique_ptr needs for deletion.
BalloonExpression::~BalloonExpression() = default;

engine::Vector2 BalloonExpression::OffsetFor(const std::string& name) {
    return name == kLuanma ? engine::Vector2{40, 40} : engine::Vector2{75, 75};
}

// Names other than kLuanma put the stem midway: head (400, 300) and handle (475, 375) give (437.5,
// 337.5).
engine::Vector2 BalloonExpression::StemFor(const std::string& name, engine::Vector2 handle, engine::Vector2 head) {
    return name == kLuanma ? (head - handle) * (2.f / 3.f) : (head + handle) * 0.5f;
}

void BalloonExpression::talk(const std::string& name, engine::Transform* target, engine::Vector2 offset, float, bool,
                             bool) {
    name_ = name;
    prepare(target, offset);
    if (main) handlePoly(main->size() * 0.5f);
    // Reset first, so a target without NPCBalloonPosition does not inherit the previous
    // character's offset.
    _expressionOffset = {0, 1.3f, 0};
    if (target)
        if (auto* p = target->gameObject()->GetComponent<NPCBalloonPosition>())
            _expressionOffset = {0, p->BalloonPositionToPelvis + 0.1f, p->AnimalPelvisToHead};
    if (main) main->gameObject()->SetActive(false);
    popAni();
}

// The previous expression is disposed before a new one is shown under the same parent.
void BalloonExpression::popAni() {
    if (_expression) _expression->Dispose();
    auto* bodyImage = main ? main->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (isShowBalloon) {
        if (stem) stem->gameObject()->SetActive(true);
        // Turns the body's image back on, as an earlier talk without a balloon may have disabled
        // it.
        popStemAndBody([this] {
            if (auto* img = main->gameObject()->GetComponent<engine::Image>()) img->SetEnabled(true);
        });
    } else {
        // The body object stays active because the expression sits inside it; only the body's own
        // image is switched off.
        if (stem) stem->gameObject()->SetActive(false);
        if (main) main->gameObject()->SetActive(true);
        if (bodyImage) bodyImage->SetEnabled(false);
    }
    _expression = ExpressionBalloonManager::Show3DExpression(name_, showTransform, stem, isShowBalloon);
    // Forgets the last target's bone, so headPoint searches again for the new one.
    pelvis_ = {};
}

// The bone is cached once found and searched for again each frame until then. The offset is added
// in the bone parent's space, so it turns and scales with that parent. Without a bone, the
// target's position plus balloonHeight serves instead.
engine::Vector2 BalloonExpression::headPoint() const {
    if (!pelvis_) pelvis_ = BalloonPelvisObject(target_.get());
    const engine::Vector3 t = target_->transform()->position();
    engine::Vector3 head{t.x, t.y + balloonHeight, t.z};
    if (engine::Transform* bone = pelvis_ ? pelvis_->transform() : nullptr) {
        const engine::Vector3 local = bone->localPosition() + _expressionOffset;
        head = bone->parent() ? bone->parent()->TransformPoint(local) : local;
    }
    return ToCanvas({head.x, head.y, 0});
}

// Replaces the offset given to talk with one chosen by name, and applies neither camera zoom nor
// the allowed area. Wanted and placed positions are therefore the same.
void BalloonExpression::setMainPos() {
    const engine::Vector2 head = headPoint();
    offset_ = OffsetFor(name_);
    const engine::Vector2 pos = head + offset_;
    if (main) main->SetAnchoredPosition(pos);
    setStemPos(pos, pos, head);
}

void BalloonExpression::setStemPos(engine::Vector2, engine::Vector2 handle, engine::Vector2 head) {
    if (stem) stem->SetAnchoredPosition(StemFor(name_, handle, head));
}

// The expression disappears at once; only the stem and body fade.
void BalloonExpression::quit(std::function<void()> onFinish) {
    if (_expression) _expression->Dispose();
    _expression.reset();
    fadeOut({BalloonGraphicOf(stem), BalloonGraphicOf(main)}, std::move(onFinish));
}

// ---- ellipsis --------------------------------------------------------------

BalloonEllipsis::~BalloonEllipsis() {
    if (sequence_) sequence_->Kill();
}

// The offset and last parameter are unused: placement comes from the target's NPCBalloonPosition
// or the defaults.
void BalloonEllipsis::talk(engine::Transform* target, engine::Vector2, float) {
    camera_ = engine::Camera::main();
    gameObject()->SetActive(true);
    target_ = target ? target->gameObject() : nullptr;
    _ellipsisOffset = {0, 0.5f, 0};
    if (target)
        if (auto* p = target->gameObject()->GetComponent<NPCBalloonPosition>()) {
            _ellipsisOffset = {0, p->BalloonPositionToPelvis, p->AnimalPelvisToHead};
            _balloonHeight = p->BalloonPosition;
        }
    auto* own = gameObject()->GetComponent<engine::RectTransform>();
    _cameraSize = own ? own->size() : engine::Vector2{};
    if (sequence_) sequence_->Kill();
    if (main) {
        main->transform()->SetLocalScale({0, 0, 0});
        sequence_ = engine::Tweening::NewSequence();
        sequence_->Append(engine::DOScale(main->transform(), {1, 1, 1}, duration));
    }
    pelvis_ = {};
}

void BalloonEllipsis::LateUpdate() {
    if (!target_ || camera_ == nullptr || !main) return;
    if (!pelvis_) pelvis_ = BalloonPelvisObject(target_.get());
    const engine::Vector3 t = target_->transform()->position();
    engine::Vector3 head{t.x + 0.2f, t.y + _balloonHeight, t.z};
    if (engine::Transform* bone = pelvis_ ? pelvis_->transform() : nullptr) {
        const engine::Vector3 local = bone->localPosition() + _ellipsisOffset;
        // The extra shift is added after the transform, in world units, so the parent's rotation
        // and scale do not affect it.
        head = (bone->parent() ? bone->parent()->TransformPoint(local) : local) + engine::Vector3{0.2f, 0.25f, 0};
    }
    const engine::Vector3 vp = camera_->WorldToViewportPoint({head.x, head.y, 0});
    main->SetAnchoredPosition({vp.x * _cameraSize.x, vp.y * _cameraSize.y});
}

// The pop-in is stopped before the fade, and onFinish runs at once if there is no graphic. The
// game object itself stays active.
void BalloonEllipsis::quit(std::function<void()> onFinish) {
    if (sequence_) sequence_->Kill();
    auto* g = main ? main->gameObject()->GetComponent<engine::Graphic>() : nullptr;
    if (!g) {
        if (onFinish) onFinish();
        return;
    }
    engine::DOFade(g, 0, duration)->OnComplete(std::move(onFinish));
}

}  // namespace story
