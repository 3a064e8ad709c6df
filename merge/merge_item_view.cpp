/*
 * Draws a board piece with its icon, cover, producer badge, clips, effects and moves, and pools
 * the views behind it. Named steps reach the view through Play, which picks a clip, an effect or a
 * refresh. Badge and loop clip follow the item's ProduceCom, and coner remembers the state shown
 * so that late callbacks can check it. Moves, flights and waits are tweens whose kill callbacks
 * finish the job, so the order of killing, unbinding and parking matters throughout. The pools
 * hand out a parked view or effect first, then copy a scene template, then build a bare object.
 */
#include "merge/merge_item_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/instantiate.h"
#include "engine/tween_shortcuts.h"
#include "runtime/motion/quillet_manager.h"
#include "merge/merge_main.h"
#include "merge/merge_manager.h"
#include "merge/merge_tips.h"

namespace merge {

// Tweens outlive the scene: none may call back into a view that is gone.
// Only tweens are touched here, the other objects may already be destroyed.
MergeItemView::~MergeItemView() {
    // Set before any Kill: the kill callback of a move reads this flag and then leaves layer,
    // position and grid alone.
    dying_ = true;
    for (engine::TweenPtr* t : {&moveTween_, &flyTween_, &aniDelayTween_, &aniHintTween_})
        if (engine::TweenPtr dying = std::exchange(*t, nullptr)) dying->Kill();
    if (auto h = std::exchange(hintTween_, nullptr)) h->Kill();
    for (auto& [name, wait] : effectWaits_)
        if (engine::TweenPtr dying = std::exchange(wait, nullptr)) dying->Kill();
    MergeSprites::Release(requests);
}

engine::Vector3 MergeItemView::GetPosition() const { return transform()->position(); }
void MergeItemView::SetPosition(engine::Vector3 pos) { transform()->SetPosition(pos); }

// Does nothing without a layer or when the view already sits there, so repeated calls cost no
// reparenting.
void MergeItemView::SetOverLayer(bool over) {
    engine::Transform* layer = over ? overLayer : pieceLayer;
    if (layer && transform()->parent() != layer) transform()->SetParent(layer, true);
}

// A null row or a missing path clears the sprite instead of keeping the last one, which matters
// because pooled views get reused. Loaded sprites are booked in requests, and stay held until that
// list is released on parking or destruction.
void MergeItemView::ShowIcon(const ActivityMergeEvent::MergeItemData* row, bool generatePicture) {
    if (!iconImage) return;
    const flatbuffers::String* picture = !row ? nullptr : generatePicture ? row->GeneratePicturePath() : row->PicturePath();
    iconImage->sprite = picture ? MergeSprites::LoadSync(std::string(kAtlasFolder) + picture->c_str(), requests) : nullptr;
}

// Sets everything a former item may have left on a pooled view: scale, icon, cover, grey material
// and, last, the producer state, which depends on the cover too.
void MergeItemView::InitView(const MergeItem& item) {
    if (ani) ani->SetLocalScale({1, 1, 1});
    ShowIcon(item.data);
    if (coverImage) {
        const CoverCom* cover = item.Cover();
        coverImage->gameObject()->SetActive(cover != nullptr);
        if (cover) {
            // The scene's cover sprite when a scene holds the board.
            const MergeMain* main = MergeMain::Instance();
            std::shared_ptr<const engine::Sprite> sprite = main ? main->CoverSprite(cover->coverId) : nullptr;
            coverImage->sprite =
                sprite ? sprite : std::make_shared<engine::Sprite>("Cover_" + std::to_string(cover->coverId));
        }
        // A paper box hides what it holds.
        iconImage->gameObject()->SetActive(!cover || cover->coverType() != CoverType::paperBox);
    }
    // Greyed under a cobweb; a bubble or no cover shows it as it is.
    if (iconImage) {
        const CoverCom* cover = item.Cover();
        // Assigned in both cases, so a piece freed from its cobweb gets its normal material back.
        iconImage->material = cover && cover->coverType() == CoverType::cobweb ? IconGrayMaterial : nullptr;
    }
    InitProduceView(item);
}

namespace {
// Play carries its partner as a plain id, so the item is looked up again by walking the whole
// grid. An item that is no longer on a cell gives null, and the callers then skip the step.
const MergeItem* ItemById(const MergeManager* m, int32_t id) {
    if (!m) return nullptr;
    for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < MergeConst::MaxCol; ++c)
            if (const MergeItem* i = m->GetMergeItemByRowCol(r, c); i && i->id == id) return i;
    return nullptr;
}

// Returns 0 when the row or its list is absent, which the badge logic reads as nothing to charge.
int32_t RequiredLength(const MergeItem& item) {
    return item.data && item.data->RequiredItem() ? static_cast<int32_t>(item.data->RequiredItem()->size()) : 0;
}
}  // namespace

// A covered piece shows no producer state at all, so badges, effects and clips are cleared. For a
// producer the loop clip and loop effect are stopped first, because the state chosen next may not
// be the ready one, and ShowEffect would ignore a name that is still shown.
void MergeItemView::InitProduceView(const MergeItem& item) {
    if (item.Cover()) return RecoverySubView();
    if (!item.data || item.data->ItemType() != static_cast<int32_t>(PieceItemType::Produce)) return;
    StopAnimation();
    HideEffect("Effect_Merge_Pieceloop");
    ShowConerView(item);
}

// Picks one badge in a fixed order: a started cooldown wins, then an empty producer that still
// lacks requirements, then one with something left to give. With 3 requirements and residueNum 0,
// 2 delivered shows Charging, while 3 delivered shows no badge. The ready state alone uses the
// generate picture, the loop clip and the loop effect.
void MergeItemView::ShowConerView(const MergeItem& item) {
    coner = Coner::None;
    for (engine::GameObject* o : conerObjects_) o->SetActive(false);
    const ProduceCom* p = item.GetCom<ProduceCom>();
    if (!p) return;
    auto show = [this](Coner c) {
        coner = c;
        // The badge array has no slot for None, hence the minus one. Lock, Charging and Lightning
        // must therefore be numbered 1, 2 and 3, in the order in which Take builds the badges.
        conerObjects_[static_cast<int>(c) - 1]->SetActive(true);
    };
    if (p->cdStartTimestamp >= 1) {
        ShowIcon(item.data);
        show(Coner::Lock);
        ShowCDProgress(item);
    } else if (p->residueNum < 1) {
        if (RequiredLength(item) >= 1 && static_cast<int32_t>(p->hasRequires.size()) < RequiredLength(item)) {
            ShowIcon(item.data);
            show(Coner::Charging);
            // The fill time is 0 because the bar only has to show the present state. Fewer
            // requirements are delivered than needed here, so the ratio stays below 1 and the
            // bar's end does not lead back into InitProduceView.
            ShowRequireProgress(item, 0.0f);
        }
    } else {
        clip = PieceLoopClip;
        if (Ani) Ani->Play(PieceLoopClip);
        ShowEffect("Effect_Merge_Pieceloop", transform(), GetPosition(), 0.0f);
        ShowIcon(item.data, true);
        show(Coner::Lightning);
    }
}

// Runs only while the lock badge is up. Equal start and end times are turned away because their
// difference is the divisor. A cooldown from 100 to 160 seen at time 115 gives 15 / 60 = 0.25.
void MergeItemView::ShowCDProgress(const MergeItem& item) {
    const ProduceCom* p = item.GetCom<ProduceCom>();
    if (!p || p->cdStartTimestamp == p->cdEndTimestamp || coner != Coner::Lock || !item.manager) return;
    const float progress = static_cast<float>(item.manager->GetTime() - p->cdStartTimestamp) /
                           static_cast<float>(p->cdEndTimestamp - p->cdStartTimestamp);
    conerClock->ShowProgress(progress);
}

// Delivered over required: 2 of 4 fills the bar to 0.5. Charging is entered only with at least one
// requirement, which keeps the divisor above zero.
void MergeItemView::ShowRequireProgress(const MergeItem& item, float time) {
    const ProduceCom* p = item.GetCom<ProduceCom>();
    if (!p || coner != Coner::Charging) return;
    const float target = static_cast<float>(p->hasRequires.size()) / static_cast<float>(RequiredLength(item));
    // A filled bar turns the badge to ready once it has run up.
    const MergeItem* owner = &item;
    // The bar may finish after the view has gone to another item, so the bound item is compared
    // with the one captured here before it is used. A full bar rereads the item's state through
    // InitProduceView rather than assuming which badge comes next.
    conerRequire->ShowProgressAni(RequiredLength(item), target, time, [this, owner, target] {
        if (std::fabs(target - 1.0f) < 0.0001f && boundItem() == owner) InitProduceView(*owner);
    });
}

void MergeItemView::PlayClip(const std::string& name, bool thenLoop) {
    // The old wait goes before the new clip starts, since its kill callback may play the loop
    // clip. The other way round, that loop would replace the clip just asked for.
    if (aniDelayTween_) std::exchange(aniDelayTween_, nullptr)->Kill();
    clip = name;
    if (Ani) Ani->Play(name);
    if (!thenLoop) return;
    // The clip wait is 1 s whatever delay the caller asks.
    aniDelayTween_ = engine::Tweening::To<float>([](float) {}, 0.0f, 1.0f, 1.0f);
    // Hooked to the kill, so it runs when the wait is cut short as well as when it ends. The badge
    // is read at that moment: a piece that stopped being ready meanwhile does not fall back into
    // the loop.
    aniDelayTween_->OnKill([this] {
        if (coner != Coner::Lightning) return;
        clip = PieceLoopClip;
        if (Ani) Ani->Play(PieceLoopClip);
    });
}

void MergeItemView::StopAnimation() {
    clip.clear();
    if (Ani) Ani->Stop();
}

engine::GameObject* MergeItemView::Effect(std::string_view name) const {
    auto it = effects_.find(name);
    return it != effects_.end() ? it->second : nullptr;
}

// One effect per name at a time: a second call while it shows neither moves it nor extends its
// time. With seconds at 0 or less it stays until HideEffect is called; otherwise a wait takes it
// down.
void MergeItemView::ShowEffect(const std::string& name, engine::Transform* parent, engine::Vector3 at, float seconds) {
    if (Effect(name)) return;
    engine::GameObject* go = pool_ ? pool_->TakeEffect(name) : engine::GameObject::Create(name);
    effects_[name] = go;
    go->transform()->SetParent(parent ? parent : transform(), false);
    go->transform()->SetPosition(at);
    go->SetActive(true);
    if (seconds <= 0.0f) return;
    engine::TweenPtr& wait = effectWaits_[name];
    if (wait) std::exchange(wait, nullptr)->Kill();
    wait = engine::Tweening::To<float>([](float) {}, 0.0f, 1.0f, seconds);
    wait->OnComplete([this, name] { HideEffect(name); });
}

// Shows the pictures of the requirements not yet delivered: with kinds 11, 12 and 13 required and
// 12 delivered, those of 11 and 13. Kinds without a row or picture are left out, and no bubble
// opens when nothing remains.
void MergeItemView::ShowTipsEffect(const MergeItem& item) {
    if (Effect("mergePieceTips")) return;
    const ProduceCom* p = item.GetCom<ProduceCom>();
    std::vector<std::string> paths;
    if (p && item.manager && item.data && item.data->RequiredItem())
        for (int32_t kind : *item.data->RequiredItem()) {
            if (std::find(p->hasRequires.begin(), p->hasRequires.end(), kind) != p->hasRequires.end()) continue;
            const auto* row = item.manager->GetMergeItemData(kind);
            if (row && row->PicturePath()) paths.push_back(std::string(kAtlasFolder) + row->PicturePath()->c_str());
        }
    if (paths.empty()) return;
    ShowEffect("mergePieceTips", overLayer, GetPosition(), 1.0f);
    // The entry surely exists, as the name was checked to be free at the top and ShowEffect has
    // just filled it.
    engine::GameObject* bubble = effects_["mergePieceTips"];
    auto* tips = bubble->GetComponent<MergeTips>();
    // A pooled bubble keeps the component from its last use, so it is added only once.
    if (!tips) tips = bubble->AddComponent<MergeTips>();
    const PosCom* pos = item.GetCom<PosCom>();
    // The flag tells the bubble whether the piece is in row 0.
    tips->ShowFurnitures(paths, pos && pos->row == 0);
}

// Takes the name by value on purpose: callers pass the key of the map entry erased below, or the
// string held by the wait that is killed here, and a reference would dangle.
void MergeItemView::HideEffect(std::string name) {
    // The wait is stopped even when the effect is already gone, so it can't later hide a new
    // showing under the same name.
    if (auto w = effectWaits_.find(name); w != effectWaits_.end() && w->second) std::exchange(w->second, nullptr)->Kill();
    auto it = effects_.find(name);
    if (it == effects_.end()) return;
    engine::GameObject* go = it->second;
    effects_.erase(it);
    if (auto* tips = go->GetComponent<MergeTips>()) tips->Hide();
    go->SetActive(false);
    if (pool_)
        pool_->ReturnEffect(name, go);
    else
        go->transform()->SetParent(transform(), false);
}

// Nudges the inner ani node 0.1 units towards the partner's cell and back, twice a round. From (0,
// 0) to (3, 4) the length is 5, the direction (0.6, 0.8) and the nudged point (0.06, 0.08).
void MergeItemView::ShowMergeHint(const MergeItem& item, const MergeItem& target) {
    HideMergeHint();
    const PosCom* a = item.GetCom<PosCom>();
    const PosCom* b = target.GetCom<PosCom>();
    if (!a || !b || !item.manager || !ani) return;
    const engine::Vector3 c = item.manager->GetGridCenterXY(a->row, a->col);
    const engine::Vector3 t = item.manager->GetGridCenterXY(b->row, b->col);
    float dx = t.x - c.x, dy = t.y - c.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Two cells at the same centre give no direction; zero is used instead of dividing by almost
    // nothing.
    if (len < 0.00001f) {
        dx = dy = 0.0f;
    } else {
        dx /= len;
        dy /= len;
    }
    const engine::Vector3 home{c.x, c.y, 0.0f}, nudged{c.x + 0.1f * dx, c.y + 0.1f * dy, 0.0f};
    // The moves run beside the round's waits: a round lasts 5.55 s.
    auto nudge = [this, nudged] {
        ani->SetLocalPosition({});
        aniHintTween_ = engine::DOMove(ani, nudged, 0.15f);
        aniHintTween_->SetEase(engine::Ease::OutCirc);
    };
    auto back = [this, home] {
        aniHintTween_ = engine::DOMove(ani, home, 0.1f);
        aniHintTween_->SetEase(engine::Ease::InCirc);
    };
    hintTween_ = engine::Tweening::NewSequence();
    // Counted from the start of the round, the piece goes out at 2.5 s and back at 2.65 s, then
    // out at 2.9 s and back at 3.05 s, and rests until 5.55 s.
    hintTween_->AppendInterval(2.5f).AppendCallback(nudge).AppendInterval(0.15f).AppendCallback(back);
    hintTween_->AppendInterval(0.25f).AppendCallback(nudge).AppendInterval(0.15f).AppendCallback(back);
    hintTween_->AppendInterval(2.5f);
    // Without end: each round starts the next.
    const MergeItem* owner = &item;
    const MergeItem* other = &target;
    engine::Sequence* round = hintTween_.get();
    // Only the sequence that is still current, on a view still bound to the same item, may start
    // the next round. Each round reads both cells afresh, so the nudge follows pieces that have
    // moved.
    hintTween_->OnComplete([this, owner, other, round] {
        if (hintTween_.get() == round && boundItem() == owner) ShowMergeHint(*owner, *other);
    });
}

// The sequence is killed before the running nudge, so no further nudge can start, and then the
// inner node is put back to rest.
void MergeItemView::HideMergeHint() {
    if (auto h = std::exchange(hintTween_, nullptr)) h->Kill();
    if (auto a = std::exchange(aniHintTween_, nullptr)) a->Kill();
    if (ani) ani->SetLocalPosition({});
}

void MergeItemView::RecoverySubView() {
    // Ending this wait may start the loop clip once more while the badge is still Lightning, which
    // is why StopAnimation comes later in this method.
    if (aniDelayTween_) std::exchange(aniDelayTween_, nullptr)->Kill();
    HideMergeHint();
    // The names are copied first because HideEffect erases from effects_, which must not happen
    // while that map is being walked.
    std::vector<std::string> shown;
    for (const auto& [name, go] : effects_) shown.push_back(name);
    for (const std::string& name : shown) HideEffect(name);
    if (conerRequire) conerRequire->Stop();
    coner = Coner::None;
    for (engine::GameObject* o : conerObjects_) o->SetActive(false);
    StopAnimation();
    if (ani) ani->SetLocalScale({1, 1, 1});
}

// Turns a step name into its action; an unknown name is ignored. The argument is a cover id for
// ShowCoverBreakEffect and a partner's item id for the hold-on and merge hint steps; the other
// steps don't read it.
void MergeItemView::Play(std::string_view step, const MergeItem& item, int32_t arg) {
    static const std::map<std::string_view, std::string MergeItemView::*> clips = {
        {"ShowClick", &MergeItemView::ClickClip},     {"ShowRevokeSale", &MergeItemView::RevokeSaleClip},
        {"ShowCDComplete", &MergeItemView::CDCompleteClip}, {"ShowCompose", &MergeItemView::ComposeClip},
        {"ShowDisappear", &MergeItemView::DisappearClip},   {"ShowPieceLoop", &MergeItemView::PieceLoopClip}};
    if (step == "InitView") {
        InitView(item);
    } else if (auto c = clips.find(step); c != clips.end()) {
        if (step == "ShowDisappear") {
            HideEffect("Effect_Merge_Pieceloop");
            // Cleared before PlayClip, whose kill of an older wait would otherwise see Lightning
            // and bring the loop back.
            coner = Coner::None;
            for (engine::GameObject* o : conerObjects_) o->SetActive(false);
        }
        // A vanishing piece has no loop to return to, and the loop clip itself needs no follow-up.
        const bool returns = step != "ShowDisappear" && step != "ShowPieceLoop";
        PlayClip(this->*(c->second), returns);
    } else if (step == "ShowCDProgress") {
        ShowCDProgress(item);
    } else if (step == "ShowRequireProgress") {
        ShowRequireProgress(item, 0.1f);
    } else if (step == "ShowReleaseEffect") {
        ShowEffect("Effect_Merge_Release", transform(), GetPosition(), 0.5f);
    } else if (step == "ShowAcceleratorEffect") {
        ShowEffect("Effect_Merge_Accelerator", overLayer, GetPosition(), 5.0f);
    } else if (step == "ShowTipsEffect") {
        ShowTipsEffect(item);
    } else if (step == "ShowCoverBreakEffect") {
        // A second break while one shows only ends the first.
        for (const auto& [name, go] : effects_)
            if (name.starts_with("BreakEffect_")) return HideEffect(name);
        ShowEffect("BreakEffect_" + std::to_string(arg), transform(), GetPosition(), 0.5f);
    } else if (step == "ShowHoldOnMergeEffect") {
        const MergeItem* target = ItemById(item.manager, arg);
        if (!target || !target->transform) return;
        auto* on = static_cast<MergeItemView*>(target->transform);
        // An effect already shown is moved over to the new target, since ShowEffect would ignore
        // the repeated name.
        if (engine::GameObject* shown = Effect("Effect_Merge_Absorb")) {
            shown->transform()->SetParent(on->transform(), false);
            shown->transform()->SetPosition(on->GetPosition());
        } else {
            ShowEffect("Effect_Merge_Absorb", on->transform(), on->GetPosition(), 0.0f);
        }
    } else if (step == "HideHoldOnMergeEffect") {
        HideEffect("Effect_Merge_Absorb");
    } else if (step == "ShowMergeHint") {
        if (const MergeItem* target = ItemById(item.manager, arg)) ShowMergeHint(item, *target);
    } else if (step == "HideMergeHint") {
        HideMergeHint();
    } else if (step == "HideMoveAni") {
        HideMoveAni();
    }
}

// Any older move is killed first, and its callback puts the view at the old target under the piece
// layer. So the new move starts from there rather than from midway, and raising the view to the
// drag layer has to come after that kill.
void MergeItemView::ShowMoveAni(engine::Vector3 target, float time, bool bazier, std::function<void()> done) {
    HideEffect("mergePieceTips");
    HideMoveAni();
    SetOverLayer(true);
    if (bazier) {
        moveTween_ = Core::Manager::QuilletManager::DOPath(
            gameObject(), MergeUtility::getBazierPath(GetPosition(), target, false, EngineRandom()), time);
    } else {
        moveTween_ = engine::DOMove(transform(), target, time);
    }
    moveTween_->SetEase(engine::Ease::Linear);
    // Completed or killed, the piece lands: at its target under the piece layer, its cell lit again.
    engine::Tween* tween = moveTween_.get();
    MergeItem* owner = boundItem();
    // The tween is captured as a raw pointer so that its own callback doesn't own it. The item is
    // captured too, because the view may be unbound by the time the move ends.
    moveTween_->OnKill([this, tween, target, owner, done = std::move(done)] {
        if (dying_) return;
        SetOverLayer(false);
        SetPosition(target);
        if (owner != nullptr && boundItem() == owner && owner->manager) owner->manager->ChangeGridColor(owner);
        // A killed move still lands on its target, but done runs only after a full one.
        if (tween->IsComplete() && done) done();
    });
}

void MergeItemView::HideMoveAni() {
    if (engine::TweenPtr moving = std::exchange(moveTween_, nullptr)) moving->Kill();
}

void MergeItemView::ShowFlyAni(engine::Vector3 target, float time, std::function<void(bool)> landed) {
    // A flight still under way ends first and reports false to its own landed callback before the
    // new one begins.
    if (flyTween_) std::exchange(flyTween_, nullptr)->Kill();
    // Through the curve's points at one point index per equal share of the time.
    flyTween_ = Core::Manager::QuilletManager::DOPath(
        gameObject(), MergeUtility::getBazierPath(GetPosition(), target, false, EngineRandom()), time);
    flyTween_->SetEase(engine::Ease::Linear);
    engine::Tween* t = flyTween_.get();
    flyTween_->OnKill([t, landed = std::move(landed)] {
        if (landed) landed(t->IsComplete());
    });
}

// The flight goes last because its landing may hand this view back to the pool; by then the move
// and all sub-views are already cleared.
void MergeItemView::KillTweens() {
    HideMoveAni();
    RecoverySubView();
    // Held until the kill returns: its landing may give this view back.
    if (engine::TweenPtr fly = std::exchange(flyTween_, nullptr)) fly->Kill();
}

// Dresses a piece view as a bare picture for a flight. Touches are off because no item stands
// behind it; TakeView turns them on again when the view serves a real piece.
void MergeItemView::InitIcon(const ActivityMergeEvent::MergeItemData* row) {
    ShowIcon(row);
    if (coverImage) coverImage->gameObject()->SetActive(false);
    if (touchArea) touchArea->SetEnabled(false);
}

IMergeItemView* EngineMergeViews::TakeView(MergeItem& item, bool box) {
    if (box) {
        MergeBoxView* view = TakeBox();
        // Parked views have their touch area switched off, so it is enabled again on each take.
        view->touchArea->SetEnabled(true);
        view->Bind(&item, false);
        return view;
    }
    MergeItemView* view = Take();
    view->touchArea->SetEnabled(true);
    view->Bind(&item, true);
    return view;
}

IMergeItemView* EngineMergeViews::TakeIconView(const ActivityMergeEvent::MergeItemData* row) {
    MergeItemView* view = Take();
    view->InitIcon(row);
    return view;
}

// Flight icons share the pool of the pieces. The tweens are killed before parking, so that a
// running flight reports its landing and nothing moves the view once it is pooled.
void EngineMergeViews::ReturnIconView(IMergeItemView* v) {
    auto* view = static_cast<MergeItemView*>(v);
    view->KillTweens();
    MergeSprites::Release(view->requests);
    view->gameObject()->SetActive(false);
    piecePool_.push_back(view);
}

namespace {
engine::GameObject* Child(engine::Transform* parent, const char* name) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform()->SetParent(parent, false);
    return o;
}
}  // namespace

// A null template gives null back, which tells the caller to build a bare object. The copy is
// activated in case the template itself is kept inactive.
engine::GameObject* EngineMergeViews::FromTemplate(engine::GameObject* original, engine::Transform* parent) {
    if (original == nullptr) return nullptr;
    engine::GameObject* go = engine::Instantiate(original, parent);
    go->SetActive(true);
    return go;
}

// A parked view was fully fitted on its first take, so it only needs its parent and its active
// state back. A new one comes from the scene's prefab or is built bare, and both ways then share
// the fitting below, which fills in only the parts that are missing.
MergeItemView* EngineMergeViews::Take() {
    MergeItemView* view;
    if (!piecePool_.empty()) {
        view = piecePool_.front();
        piecePool_.pop_front();
        view->transform()->SetParent(pieceLayer_->transform(), false);
        view->gameObject()->SetActive(true);
        return view;
    }
    const MergeMain* main = MergeMain::Instance();
    engine::GameObject* go = FromTemplate(main ? main->piecePrefab : nullptr, pieceLayer_->transform());
    view = go ? go->GetComponent<MergeItemView>() : nullptr;
    if (view == nullptr) {
        // A prefab copy without the view component is of no use here and is removed before the
        // bare object takes its place.
        if (go) engine::Object::Destroy(go);
        go = engine::GameObject::Create("MergePiece");
        go->transform()->SetParent(pieceLayer_->transform(), false);
        view = go->AddComponent<MergeItemView>();
        view->Ani = Child(go->transform(), "Ani")->AddComponent<engine::Animation>();
        view->ani = view->Ani->transform();
        view->iconImage = Child(view->ani, "icon")->AddComponent<engine::Image>();
        view->coverImage = Child(view->ani, "cover")->AddComponent<engine::Image>();
        view->conermarkObject = Child(view->ani, "conermark")->transform();
    }
    view->pool_ = this;
    if (!view->Ani) view->Ani = go->AddComponent<engine::Animation>();
    view->ani = view->Ani->transform();
    if (!view->conermarkObject) view->conermarkObject = view->ani;
    // The badges from the scene's templates, each made bare without one.
    const char* coners[] = {"ConerLock", "ConerCharging", "ConerLightning"};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* badge = FromTemplate(main ? main->Template(coners[i]) : nullptr, view->conermarkObject);
        if (badge == nullptr) badge = Child(view->conermarkObject, coners[i]);
        view->conerObjects_[i] = badge;
        badge->SetActive(false);
    }
    // Slots 0 and 1 are the lock and charging badges by the order of the names above; the clock
    // and the bar are fetched from them by position.
    view->conerClock = view->conerObjects_[0]->GetComponent<MergeConerClock>();
    if (!view->conerClock) {
        view->conerClock = view->conerObjects_[0]->AddComponent<MergeConerClock>();
        view->conerClock->bg = Child(view->conerObjects_[0]->transform(), "bg")->AddComponent<engine::Image>();
        view->conerClock->clock1 = Child(view->conerObjects_[0]->transform(), "clock1")->transform();
    }
    view->conerRequire = view->conerObjects_[1]->GetComponent<MergeConerRequire>();
    if (!view->conerRequire) view->conerRequire = view->conerObjects_[1]->AddComponent<MergeConerRequire>();
    if (!view->conerRequire->slider)
        view->conerRequire->slider = Child(view->conerObjects_[1]->transform(), "slider")->AddComponent<engine::Slider>();
    if (!view->touchArea) view->touchArea = go->AddComponent<engine::BoxCollider2D>();
    // Cell sizes may carry a sign for the direction of the grid, while a collider needs positive
    // lengths.
    view->touchArea->size = {std::fabs(MergeConst::CellWidth), std::fabs(MergeConst::CellHeight)};
    view->pieceLayer = pieceLayer_->transform();
    view->overLayer = overLayer_->transform();
    return view;
}

// Follows the same path as Take with the box's own pool and prefab, but without producer badges.
MergeBoxView* EngineMergeViews::TakeBox() {
    MergeBoxView* view;
    if (!boxPool_.empty()) {
        view = boxPool_.front();
        boxPool_.pop_front();
        view->transform()->SetParent(pieceLayer_->transform(), false);
        view->gameObject()->SetActive(true);
        return view;
    }
    const MergeMain* main = MergeMain::Instance();
    engine::GameObject* go = FromTemplate(main ? main->mergePieceShop : nullptr, pieceLayer_->transform());
    view = go ? go->GetComponent<MergeBoxView>() : nullptr;
    if (view == nullptr) {
        if (go) engine::Object::Destroy(go);
        go = engine::GameObject::Create("MergePieceShop");
        go->transform()->SetParent(pieceLayer_->transform(), false);
        view = go->AddComponent<MergeBoxView>();
        view->Ani = Child(go->transform(), "Ani")->AddComponent<engine::Animation>();
        engine::Transform* ani = view->Ani->transform();
        view->icon = Child(ani, "icon")->AddComponent<engine::Image>();
        view->cover = Child(ani, "cover");
        view->numGreenPoint = Child(ani, "numGreenPoint");
        view->numGreenText = Child(view->numGreenPoint->transform(), "numGreenText")->AddComponent<engine::Text>();
    }
    if (view->numGreenPoint) view->numGreenPoint->SetActive(false);
    if (!view->touchArea) view->touchArea = go->AddComponent<engine::BoxCollider2D>();
    view->touchArea->size = {std::fabs(MergeConst::CellWidth), std::fabs(MergeConst::CellHeight)};
    view->pieceLayer = pieceLayer_->transform();
    view->overLayer = overLayer_->transform();
    return view;
}

// The view lets go of its item at once, while parking may wait. Unbinding comes before KillTweens,
// so a move that lands during the kill no longer finds its item bound and leaves the grid colour
// alone.
void EngineMergeViews::ReturnView(IMergeItemView* v, MergeItem&, bool box, float delayTime) {
    std::function<void()> park;
    if (box) {
        // Rewards on their way to the box land before its view goes.
        if (MergeMain* main = MergeMain::Instance()) main->LandBoxFlights();
        auto* view = static_cast<MergeBoxView*>(v);
        view->Unbind();
        view->touchArea->SetEnabled(false);
        view->KillTweens();
        park = [this, view] {
            view->gameObject()->SetActive(false);
            MergeSprites::Release(view->requests);
            boxPool_.push_back(view);
        };
    } else {
        auto* view = static_cast<MergeItemView*>(v);
        view->Unbind();
        view->touchArea->SetEnabled(false);
        view->KillTweens();
        park = [this, view] {
            view->gameObject()->SetActive(false);
            // Sprites are released only on parking, because a view with a delay stays visible
            // until then.
            MergeSprites::Release(view->requests);
            piecePool_.push_back(view);
        };
    }
    if (delayTime <= 0.0f) return park();
    // The delayed removal waits 1 s whatever delay was asked.
    engine::Tweening::To<float>([](float) {}, 0.0f, 1.0f, 1.0f)->OnComplete(park);
}

// The object comes without a set parent or position; ShowEffect supplies both and activates it. If
// the scene has no such template, an empty object of that name stands in, so callers need no null
// check.
engine::GameObject* EngineMergeViews::TakeEffect(const std::string& templateName) {
    auto& q = effectPool_[templateName];
    if (q.empty()) {
        const MergeMain* main = MergeMain::Instance();
        if (engine::GameObject* made = FromTemplate(main ? main->Template(templateName) : nullptr, nullptr)) {
            made->SetName(templateName);
            return made;
        }
        return engine::GameObject::Create(templateName);
    }
    engine::GameObject* go = q.front();
    q.pop_front();
    return go;
}

void EngineMergeViews::ReturnEffect(const std::string& templateName, engine::GameObject* effect) {
    effect->SetActive(false);
    // Moved off the piece it was shown on, so that it no longer follows that piece's position or
    // active state.
    effect->transform()->SetParent(overLayer_->transform(), false);
    effectPool_[templateName].push_back(effect);
}

// Looks up with find, so that asking about an unknown name gives 0 without adding an empty queue.
size_t EngineMergeViews::PooledEffects(const std::string& templateName) const {
    auto it = effectPool_.find(templateName);
    return it == effectPool_.end() ? 0 : it->second.size();
}

// Counts parked views, not those in use; names other than "box" and "piece" give 0.
size_t EngineMergeViews::Pooled(const std::string& templateName) const {
    return templateName == "box" ? boxPool_.size() : templateName == "piece" ? piecePool_.size() : 0;
}

}  // namespace merge
