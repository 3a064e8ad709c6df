/*
 * Shows, hides and places a widget and plays its tween entries. The first show or hide calls
 * Parse, which indexes the entries by event and hooks the two click events to their buttons. After
 * that show, hide and those buttons end in playDotween, which looks up the event's entry and
 * starts the move, scale, rotation or fade. Until Parse has run, playDotween finds no table and
 * does nothing.
 */
#include "ui/framework/zb_ui_component_base.h"

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "ui/framework/zb_button.h"

namespace {

engine::Vector3 LocalPos(engine::GameObject* go) {
    if (auto* rt = go->GetComponent<engine::RectTransform>()) return rt->localPosition();
    return go->transform()->localPosition();
}

// Has to pick the same transform as LocalPos, since a move tween reads through one and writes
// through the other.
void SetLocalPos(engine::GameObject* go, engine::Vector3 p) {
    if (auto* rt = go->GetComponent<engine::RectTransform>())
        rt->SetLocalPosition(p);
    else
        go->transform()->SetLocalPosition(p);
}

}  // namespace

engine::RectTransform* ZBUIComponentBase::rectTransform() {
    // Looked up on first use, and again if the cached component is gone. A widget without a
    // RectTransform gets null, and setSize then does nothing.
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    return _rectTransform.get();
}

void ZBUIComponentBase::Parse() {
    // Entries added to dotweenAnims once the table exists are not picked up. With no entries no
    // table is made, so a later call can still build one.
    if (dotweenAnims.empty() || dotweenDictionary_) return;
    dotweenDictionary_ = std::make_unique<std::map<OnPlayEvent, std::shared_ptr<dotweenAnim>>>();
    engine::ObjectRef<ZBUIComponentBase> self(this);
    for (const auto& entry : dotweenAnims) {
        if (!entry) continue;
        if (entry->playEvent == OnPlayEvent::ClickButton) {
            // The closure holds an ObjectRef instead of this, as the button may outlive the
            // widget; a click then finds null and does nothing.
            if (ZBButton* b = entry->btn.get())
                b->onPlayDotweenCallBack = [self] {
                    if (ZBUIComponentBase* w = self.get()) w->playDotween(OnPlayEvent::ClickButton);
                };
        } else if (entry->playEvent == OnPlayEvent::ClickButtonLoop) {
            if (ZBButton* b = entry->btnLoop.get())
                b->onPlayDotweenCallBack = [self] {
                    if (ZBUIComponentBase* w = self.get()) w->playDotween(OnPlayEvent::ClickButtonLoop);
                };
        }
        dotweenDictionary_->emplace(entry->playEvent, entry);  // the first entry of an event wins
    }
}

void ZBUIComponentBase::playDotween(OnPlayEvent e) {
    if (!dotweenDictionary_) return;
    auto it = dotweenDictionary_->find(e);
    if (it == dotweenDictionary_->end() || !it->second) return;
    dotweenAnim& a = *it->second;
    engine::GameObject* go = gameObject();
    const auto ease = static_cast<engine::Ease>(a.ease);
    switch (a.animType) {
        case AnimationType::LocalMove: {
            engine::Vector3 from = a.vector3Now, to = a.vector3Next;
            if (e == OnPlayEvent::ClickButtonLoop) {
                // isClose lives in the entry and flips on each play: with Now at 0 and Next at
                // 100, the first click runs 0 to 100 and the second 100 to 0.
                if (a.isClose) std::swap(from, to);
                a.isClose = !a.isClose;
            }
            // The getter below reports the current position, so the jump to the start has to
            // precede the tween.
            SetLocalPos(go, from);
            engine::ObjectRef<engine::GameObject> target(go);
            auto t = engine::Tweening::To<engine::Vector3>(
                [target] { return target ? LocalPos(target.get()) : engine::Vector3{}; },
                [target](engine::Vector3 v) {
                    if (target) SetLocalPos(target.get(), v);
                },
                to, a.time);
            t->SetTarget(go->transform());
            t->SetEase(ease);
            break;
        }
        case AnimationType::Scale:
            go->transform()->SetLocalScale(a.vector3ScaleNow);
            engine::DOScale(go->transform(), a.vector3ScaleNext, a.time)->SetEase(ease);
            break;
        case AnimationType::Rotation: {
            engine::Vector3 from = a.vector3RotationNow, to = a.vector3RotationNext;
            if (e == OnPlayEvent::ClickButtonLoop) {
                if (a.isClose) std::swap(from, to);
                a.isClose = !a.isClose;
            }
            engine::DOLocalRotate(go->transform(), from, 0);
            engine::DOLocalRotate(go->transform(), to, a.time)->SetEase(ease);
            break;
        }
        case AnimationType::Show:
        case AnimationType::Hide:
            Gradient(a.time);
            break;
        default:
            break;
    }
}

void ZBUIComponentBase::show() {
    // Runs before the active check, so showing a widget that is already active still hooks its
    // buttons.
    Parse();
    if (gameObject()->activeSelf()) return;
    if (dotweenDictionary_ && dotweenDictionary_->count(OnPlayEvent::show)) {
        playDotween(OnPlayEvent::show);
        return;
    }
    gameObject()->SetActive(true);
}

void ZBUIComponentBase::hide() {
    if (_isDestroyed) return;
    Parse();
    if (!gameObject() || !gameObject()->activeSelf()) return;
    if (dotweenDictionary_ && dotweenDictionary_->count(OnPlayEvent::hide)) {
        playDotween(OnPlayEvent::hide);
        return;
    }
    gameObject()->SetActive(false);
}

void ZBUIComponentBase::setPos(float x, float y, float z) { SetLocalPos(gameObject(), {x, y, z}); }

void ZBUIComponentBase::setScale(float x, float y, float z) { transform()->SetLocalScale({x, y, z}); }

void ZBUIComponentBase::setRotation(float x, float y, float z) { transform()->Rotate({x, y, z}, engine::Space::Self); }

void ZBUIComponentBase::setSize(float width, float height) {
    if (auto* rt = rectTransform()) rt->sizeDelta = {width, height};
}

void ZBUIComponentBase::CopyBaseTo(ZBUIComponentBase& to) const {
    // Each clone gets its own records because playDotween flips isClose in them; a shared record
    // would let one widget reverse another's direction. Null entries are kept, so positions in the
    // list match.
    for (const auto& a : dotweenAnims) to.dotweenAnims.push_back(a ? std::make_shared<dotweenAnim>(*a) : nullptr);
    to.SetEnabled(enabled());
}

std::unique_ptr<engine::Component> ZBCommonComponent::CloneComponent() const {
    auto c = std::make_unique<ZBCommonComponent>();
    CopyBaseTo(*c);
    return c;
}
std::unique_ptr<engine::Component> ZBScrollbar::CloneComponent() const {
    auto c = std::make_unique<ZBScrollbar>();
    CopyBaseTo(*c);
    return c;
}
std::unique_ptr<engine::Component> ZBSlider::CloneComponent() const {
    auto c = std::make_unique<ZBSlider>();
    CopyBaseTo(*c);
    return c;
}
