#include "match3/view/key_frame_action.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "match3/core/base_state.h"
#include "match3/core/game_status.h"
#include "match3/core/logic_time.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view_tweens.h"

namespace Core {

namespace {

template <class T>
std::shared_ptr<ViewAction> Make(float seconds, BaseState* state, View* view, float value) {
    return T::GetAction(seconds, state, view, value);
}

std::shared_ptr<ViewAction> MakeZOrder(float seconds, BaseState* state, View* view, float value) {
    return ZOrderTo::GetAction(seconds, state, view, static_cast<int32_t>(value));
}

bool IsZero(float seconds) { return std::fabs(seconds) < BaseViewAction::MinDurationTime; }

// A frame's step case: its type, or past the types, a scale led by that type.
constexpr uint32_t StepCase(KeyFrameType type) { return static_cast<uint32_t>(type); }
constexpr uint32_t LeadCase(KeyFrameType lead) {
    return StepCase(KeyFrameType::ZOrderTo) + static_cast<uint32_t>(lead);
}

using Frame = KeyFrameAction::TimedTween;
// Dropping and sorting in frames moves them as bytes.
static_assert(std::is_trivially_copyable_v<Frame>);
using detail::PropOpacity;
using detail::PropRotation;
using detail::PropScaleX;
using detail::PropScaleY;
using detail::PropX;
using detail::PropY;

// A move takes the view out of its cell. The frames' inits file nothing, so
// once out, a later move of the same list has nothing to take out.
void LeaveCellOnce(View* v, bool leavesCell, bool& leftCell) {
    if (!leavesCell || leftCell) return;
    NewViewManager::RemoveViewInCell(v);
    leftCell = true;
}

// The inits of the tween classes: a move leaves its cell, a zero length applies at once.
template <class P>
void InitBy(Frame& f, View* v, bool leavesCell, bool& leftCell) {
    LeaveCellOnce(v, leavesCell, leftCell);
    if (IsZero(f.durationTime)) {
        if (v != nullptr) P::set(v, P::get(v) + f.value);
        f.isEnd = true;
    }
}

template <class P>
void InitTo(Frame& f, View* v, bool leavesCell, bool& leftCell) {
    LeaveCellOnce(v, leavesCell, leftCell);
    if (IsZero(f.durationTime)) {
        if (v != nullptr) P::set(v, f.value);
        f.isEnd = true;
    }
}

void InitFrame(Frame& f, BaseState* state, View* v, bool& leftCell) {
    // Each tween took an id from the state (a scale also one for each part):
    // later actions' ids stay what they were.
    state->GenGUID();
    switch (f.type) {
        case KeyFrameType::MoveByX: return InitBy<PropX>(f, v, true, leftCell);
        case KeyFrameType::MoveByY: return InitBy<PropY>(f, v, true, leftCell);
        case KeyFrameType::MoveToX: return InitTo<PropX>(f, v, true, leftCell);
        case KeyFrameType::MoveToY: return InitTo<PropY>(f, v, true, leftCell);
        case KeyFrameType::OpacityBy: return InitBy<PropOpacity>(f, v, false, leftCell);
        case KeyFrameType::OpacityTo: return InitTo<PropOpacity>(f, v, false, leftCell);
        case KeyFrameType::RotationBy: return InitBy<PropRotation>(f, v, false, leftCell);
        case KeyFrameType::RotationTo: return InitTo<PropRotation>(f, v, false, leftCell);
        case KeyFrameType::ScaleToX: return InitTo<PropScaleX>(f, v, false, leftCell);
        case KeyFrameType::ScaleToY: return InitTo<PropScaleY>(f, v, false, leftCell);
        case KeyFrameType::ScaleTo:
            if (IsZero(f.durationTime)) {
                if (v != nullptr) {
                    v->setScaleX(f.value);
                    v->setScaleY(f.value);
                }
                f.isEnd = true;
            } else {
                state->GenGUID();
                state->GenGUID();
            }
            return;
        default: return;  // ZOrderTo: even a zero length waits for its step
    }
}

// Whether a step is a frame's first: known from its step case, or tested.
enum class FirstStep { Tested, Yes, No };

// Past the cases of the types and leads: a frame whose length is not
// positive, stepped out of line by its type, its progress and first step tested.
constexpr uint32_t AnyLengthCase = LeadCase(KeyFrameType::MoveToY) + 1;
// A frame's case before its first step: its case after it, moved past these.
constexpr uint32_t FirstCases = AnyLengthCase + 1;
// A frame of a positive length holding an ease: its case moved past all those.
constexpr uint32_t EasedCases = 2 * FirstCases;

// Whether a frame's step reads its ease (a scale's and an order's do not).
constexpr bool TakesEase(KeyFrameType type) {
    return type != KeyFrameType::ScaleTo && type != KeyFrameType::ZOrderTo;
}

// Set by a frame's step that ends it, so the loop over the frames need not
// gather their ends; cleared by the loop that reads it.
thread_local bool FrameEnded = false;

// BaseViewAction::stepAs of one tween: Start, Logic(eased, lastEased) and End
// are its class's hooks. An absolute tween never reads the eased last
// progress: the ease, a pure function, is not asked for it (nor is a
// relative one's, after its first step, for the progress it eased last). A frame known to
// last a positive time needs no test before its progress.
template <bool UsesLast = true, class Start, class Logic, class End>
[[gnu::always_inline]] inline void StepFrame(Frame& f, float dt, bool positive, FirstStep first, bool eased,
                                             Start start, Logic logic, End end) {
    f.elapsedTime += dt;
    const bool timeUp = f.elapsedTime >= f.durationTime;
    if (timeUp) f.elapsedTime = f.durationTime;
    const bool firstStep = first == FirstStep::Yes || (first == FirstStep::Tested && !f.isStart);
    if (firstStep) {
        f.isStart = true;
        if (first == FirstStep::Yes) f.stepCase -= FirstCases;
        start();
    }
    if (timeUp) {
        f.isEnd = true;
        FrameEnded = true;
    }
    const float p = positive || f.durationTime > 0 ? f.elapsedTime / f.durationTime : 1.0f;
    float ep = p, elp = f.lastProgress;
    if (eased && f.ease != nullptr) {
        ep = f.ease->CubeBezier::value(p);
        // The last progress was the one eased at the last step.
        if constexpr (UsesLast) {
            elp = firstStep ? f.ease->CubeBezier::value(f.lastProgress) : f.lastEased;
            f.lastEased = ep;
        }
    }
    logic(ep, elp);
    // Only a step that reads the last progress needs it kept.
    if constexpr (UsesLast) f.lastProgress = p;
    if (f.isEnd) end();
}

void FileAtEnd(View* v) {
    if (v != nullptr) FileViewAtPoint(v, v->x(), v->y());
}

// The logic of a relative and an absolute tween (its start read at its first step).
template <class P>
[[gnu::always_inline]] inline void AddEased(View* v, float value, float p, float lp) {
    if (v != nullptr) P::set(v, P::get(v) + (value * p - value * lp));
}

template <class P>
[[gnu::always_inline]] inline void TakeStart(View* v, float value, float& start, float& delta) {
    if (v == nullptr) return;
    start = P::get(v);
    delta = value - start;
}

template <class P>
[[gnu::always_inline]] inline void SetEased(View* v, float start, float delta, float p) {
    if (v != nullptr) P::set(v, start + delta * p);
}

// Eased says whether the frame may hold an ease; one known to have none is not asked.
template <class P, bool Move, bool Eased>
[[gnu::always_inline]] inline void StepBy(Frame& f, View* v, float dt, bool positive, FirstStep first) {
    StepFrame(
        f, dt, positive, first, Eased, [] {}, [&](float p, float lp) { AddEased<P>(v, f.value, p, lp); },
        [&] {
            if constexpr (Move) FileAtEnd(v);
        });
}

template <class P, bool Move, bool Eased>
[[gnu::always_inline]] inline void StepTo(Frame& f, View* v, float dt, bool positive, FirstStep first) {
    StepFrame<false>(
        f, dt, positive, first, Eased, [&] { TakeStart<P>(v, f.value, f.startValue, f.deltaValue); },
        [&](float p, float) { SetEased<P>(v, f.startValue, f.deltaValue, p); },
        [&] {
            if constexpr (Move) FileAtEnd(v);
        });
}

// What a scale's lead sets, whether it moves the view and whether it is absolute.
template <KeyFrameType Lead>
struct LeadOf;
template <class Prop, bool Move, bool Absolute>
struct LeadAs {
    using P = Prop;
    static constexpr bool move = Move, absolute = Absolute;
};
template <>
struct LeadOf<KeyFrameType::MoveByX> : LeadAs<PropX, true, false> {};
template <>
struct LeadOf<KeyFrameType::MoveByY> : LeadAs<PropY, true, false> {};
template <>
struct LeadOf<KeyFrameType::MoveToX> : LeadAs<PropX, true, true> {};
template <>
struct LeadOf<KeyFrameType::MoveToY> : LeadAs<PropY, true, true> {};
template <>
struct LeadOf<KeyFrameType::OpacityBy> : LeadAs<PropOpacity, false, false> {};
template <>
struct LeadOf<KeyFrameType::OpacityTo> : LeadAs<PropOpacity, false, true> {};
template <>
struct LeadOf<KeyFrameType::RotationBy> : LeadAs<PropRotation, false, false> {};
template <>
struct LeadOf<KeyFrameType::RotationTo> : LeadAs<PropRotation, false, true> {};

// A scale's lead: its whole step, on the scale's clock (it has no ease).
template <KeyFrameType Lead>
[[gnu::always_inline]] inline void StartLead(Frame& f, View* v) {
    if constexpr (Lead != KeyFrameType::None) {
        using L = LeadOf<Lead>;
        if constexpr (L::absolute) TakeStart<typename L::P>(v, f.leadValue, f.leadStartValue, f.leadDeltaValue);
    }
}

template <KeyFrameType Lead>
[[gnu::always_inline]] inline void StepLead(Frame& f, View* v, float p, float lp) {
    if constexpr (Lead != KeyFrameType::None) {
        using L = LeadOf<Lead>;
        if constexpr (L::absolute)
            SetEased<typename L::P>(v, f.leadStartValue, f.leadDeltaValue, p);
        else
            AddEased<typename L::P>(v, f.leadValue, p, lp);
        if constexpr (L::move)
            if (f.isEnd) FileAtEnd(v);
    }
}

// A scale steps its lead, then its x part then its y part (or the other way
// round), each on a clock equal to its own and without easing (its own ease
// changes nothing, so it is not evaluated).
template <KeyFrameType Lead>
[[gnu::always_inline]] inline void StepScale(Frame& f, View* v, float dt, bool positive, FirstStep first) {
    // Only a relative lead reads the last progress.
    constexpr bool usesLast = [] {
        if constexpr (Lead == KeyFrameType::None)
            return false;
        else
            return !LeadOf<Lead>::absolute;
    }();
    StepFrame<usesLast>(
        f, dt, positive, first, false,
        [&] {
            if (v == nullptr) return;
            // Neither a lead's set nor a move's filing touches the scale, and
            // a scale set leaves the other axis as it is: all starts can be read first.
            StartLead<Lead>(f, v);
            f.startValue = v->scaleX();
            f.deltaValue = f.value - f.startValue;
            f.startValueY = v->scaleY();
            f.deltaValueY = f.valueY - f.startValueY;
        },
        [&](float p, float lp) {
            StepLead<Lead>(f, v, p, lp);
            if (v == nullptr) return;
            const float sx = f.startValue + f.deltaValue * p;
            const float sy = f.startValueY + f.deltaValueY * p;
            if (f.yFirst)
                v->setScaleYX(sy, sx);
            else
                v->setScaleXY(sx, sy);
        },
        [] {});
}

uint32_t CaseOf(const Frame& f, uint32_t stepCase) {
    return f.durationTime > 0 ? FirstCases + stepCase : AnyLengthCase;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Whether a frame scaling one axis joins the frame before it, scaling the other.
bool JoinsScale(const Frame& before, const Frame& f) {
    const bool axes = (before.type == KeyFrameType::ScaleToX && f.type == KeyFrameType::ScaleToY) ||
                      (before.type == KeyFrameType::ScaleToY && f.type == KeyFrameType::ScaleToX);
    return axes && !before.isEnd && !f.isEnd && before.ease == nullptr && SameBits(before.start, f.start) &&
           SameBits(before.durationTime, f.durationTime);
}

// The two frames as one scale, in their list order.
void JoinScale(Frame& before, const Frame& f) {
    before.yFirst = before.type == KeyFrameType::ScaleToY;
    before.valueY = before.yFirst ? before.value : f.value;
    if (before.yFirst) before.value = f.value;
    before.type = KeyFrameType::ScaleTo;
    before.stepCase = CaseOf(before, StepCase(KeyFrameType::ScaleTo));
}

// Whether a frame leads the scale listed just after it.
bool LeadsScale(const Frame& f, const Frame& scale) {
    const bool leads = f.type >= KeyFrameType::MoveByX && f.type <= KeyFrameType::MoveToY &&
                       f.type != KeyFrameType::ScaleTo && f.type != KeyFrameType::ScaleToX &&
                       f.type != KeyFrameType::ScaleToY;
    return leads && scale.type == KeyFrameType::ScaleTo && scale.leadType == KeyFrameType::None &&
           !f.isEnd && !scale.isEnd && f.ease == nullptr && scale.ease == nullptr && SameBits(f.start, scale.start) &&
           SameBits(f.durationTime, scale.durationTime);
}

// The scale with its lead, at the lead's list place. Neither has started and
// both have the same clock and no ease, so the lead's frame becomes the scale
// by taking only what the scale's own frame adds.
void TakeLead(Frame& lead, const Frame& scale) {
    lead.leadType = lead.type;
    lead.stepCase = CaseOf(lead, LeadCase(lead.type));
    lead.leadValue = lead.value;
    lead.type = scale.type;
    lead.value = scale.value;
    lead.valueY = scale.valueY;
    lead.yFirst = scale.yFirst;
}

void StepAnyLength(Frame& f, View* v, float dt);

// The cases of the frames that take an ease, from Base on, stepped as
// Positive, First and Eased say.
#define TESSILY_EASED_CASES(Base, First, Eased)                                                                 \
    case Base + StepCase(K::MoveByX): return StepBy<PropX, true, Eased>(f, v, dt, Positive, First);            \
    case Base + StepCase(K::MoveByY): return StepBy<PropY, true, Eased>(f, v, dt, Positive, First);            \
    case Base + StepCase(K::MoveToX): return StepTo<PropX, true, Eased>(f, v, dt, Positive, First);            \
    case Base + StepCase(K::MoveToY): return StepTo<PropY, true, Eased>(f, v, dt, Positive, First);            \
    case Base + StepCase(K::OpacityBy): return StepBy<PropOpacity, false, Eased>(f, v, dt, Positive, First);   \
    case Base + StepCase(K::OpacityTo): return StepTo<PropOpacity, false, Eased>(f, v, dt, Positive, First);   \
    case Base + StepCase(K::RotationBy): return StepBy<PropRotation, false, Eased>(f, v, dt, Positive, First); \
    case Base + StepCase(K::RotationTo): return StepTo<PropRotation, false, Eased>(f, v, dt, Positive, First); \
    case Base + StepCase(K::ScaleToX): return StepTo<PropScaleX, false, Eased>(f, v, dt, Positive, First);     \
    case Base + StepCase(K::ScaleToY): return StepTo<PropScaleY, false, Eased>(f, v, dt, Positive, First);

// The cases of all frames, from Base on.
#define TESSILY_FRAME_CASES(Base, First, Eased)                                                             \
    TESSILY_EASED_CASES(Base, First, Eased)                                                                 \
    case Base + StepCase(K::ScaleTo): return StepScale<K::None>(f, v, dt, Positive, First);                \
    case Base + LeadCase(K::MoveByX): return StepScale<K::MoveByX>(f, v, dt, Positive, First);             \
    case Base + LeadCase(K::MoveByY): return StepScale<K::MoveByY>(f, v, dt, Positive, First);             \
    case Base + LeadCase(K::MoveToX): return StepScale<K::MoveToX>(f, v, dt, Positive, First);             \
    case Base + LeadCase(K::MoveToY): return StepScale<K::MoveToY>(f, v, dt, Positive, First);             \
    case Base + LeadCase(K::OpacityBy): return StepScale<K::OpacityBy>(f, v, dt, Positive, First);         \
    case Base + LeadCase(K::OpacityTo): return StepScale<K::OpacityTo>(f, v, dt, Positive, First);         \
    case Base + LeadCase(K::RotationBy): return StepScale<K::RotationBy>(f, v, dt, Positive, First);       \
    case Base + LeadCase(K::RotationTo): return StepScale<K::RotationTo>(f, v, dt, Positive, First);       \
    case Base + StepCase(K::ZOrderTo):                                                                      \
        return StepFrame<false>(                                                                            \
            f, dt, Positive, First, false, [] {}, [](float, float) {}, [&] {                                \
                if (v != nullptr) v->setZOrder(static_cast<int32_t>(f.value));                             \
            });

// A frame of a positive length: its case says whether this is its first step.
[[gnu::always_inline]] inline void StepOne(Frame& f, View* v, float dt) {
    using K = KeyFrameType;
    constexpr bool Positive = true;
    switch (f.stepCase) {
        TESSILY_FRAME_CASES(0, FirstStep::No, false)
        TESSILY_FRAME_CASES(FirstCases, FirstStep::Yes, false)
        TESSILY_EASED_CASES(EasedCases, FirstStep::No, true)
        TESSILY_EASED_CASES(EasedCases + FirstCases, FirstStep::Yes, true)
        case AnyLengthCase: return StepAnyLength(f, v, dt);
        default: __builtin_unreachable();  // init sets only these cases
    }
}

[[gnu::noinline]] void StepAnyLength(Frame& f, View* v, float dt) {
    using K = KeyFrameType;
    constexpr bool Positive = false;
    switch (f.leadType != K::None ? LeadCase(f.leadType) : StepCase(f.type)) {
        TESSILY_FRAME_CASES(0, FirstStep::Tested, true)
        default: __builtin_unreachable();
    }
}

#undef TESSILY_FRAME_CASES
#undef TESSILY_EASED_CASES

bool HasAction(KeyFrameType type) { return type >= KeyFrameType::MoveByX && type <= KeyFrameType::ZOrderTo; }

// A list entry as a frame, not yet started.
void FillFrame(Frame& t, const OneKeyFrameData& f, std::size_t i) {
    t.order = static_cast<uint32_t>(i);
    t.start = f.t;
    t.durationTime = f.dur;
    t.value = f.v;
    t.valueY = f.v;
    t.type = f.type;
    t.stepCase = CaseOf(t, StepCase(f.type));
}

// The frame just added joins the scale before it, or the frame before it
// leads the scale it is part of.
void MergeLast(std::vector<Frame>& frames, bool eased) {
    if (!eased && frames.size() > 1 && JoinsScale(frames[frames.size() - 2], frames.back())) {
        JoinScale(frames[frames.size() - 2], frames.back());
        frames.pop_back();
    }
    if (frames.size() > 1 && LeadsScale(frames[frames.size() - 2], frames.back())) {
        TakeLead(frames[frames.size() - 2], frames.back());
        frames.pop_back();
    }
}

// The frames a shared list starts with. Lists built once and played by
// many views (the landing bounce above all) are turned into frames once: a
// list without eases and zero lengths changes nothing at its start but its
// view's cell, so its frames can be copied as they are. Each use checks the
// list bit for bit against what the frames were made from; lists of pooled
// frames, which change once back in their pool, are not planned.
struct FramePlan {
    // In the order a frame holds them.
    struct Source {
        uint32_t t, dur;
        KeyFrameType type;
        uint32_t v;
    };
    // The list's own lifetime: a plan whose list is gone makes room for another.
    std::weak_ptr<const KeyFrameArray> owner;
    const KeyFrameArray* list = nullptr;
    std::vector<Source> sources;
    std::vector<Frame> frames;
    uint32_t guids = 0;
    bool leavesCell = false;
    bool inStartOrder = false;
    bool usable = false;
};

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Whether no frame ended at its init and each starts no earlier than the one
// listed before it: the frames then start in list order, each already in place.
bool InStartOrder(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].isEnd) return false;
        if (i > 0 && !(frames[i - 1].start <= frames[i].start)) return false;
    }
    return true;
}

const unsigned char* Bytes(const void* p) { return static_cast<const unsigned char*>(p); }

// Whether a frame's t, dur, type and v lie side by side, as in a Source: they
// then compare as one block. Known when compiling; the field by field compare
// is there for any other layout.
bool Packed(const OneKeyFrameData& f) {
    static_assert(sizeof(FramePlan::Source) == 16 && sizeof(KeyFrameType) == 4);
    const unsigned char* t = Bytes(&f.t);
    return Bytes(&f.dur) == t + 4 && Bytes(&f.type) == t + 8 && Bytes(&f.v) == t + 12;
}

bool SameSource(const OneKeyFrameData& f, const FramePlan::Source& s) {
    if (Packed(f)) return std::memcmp(Bytes(&f.t), &s, sizeof s) == 0;
    return f.type == s.type && Bits(f.t) == s.t && Bits(f.dur) == s.dur && Bits(f.v) == s.v;
}

bool Matches(const FramePlan& plan, const KeyFrameArray& list) {
    if (list.size() != plan.sources.size()) return false;
    const FramePlan::Source* s = plan.sources.data();
    for (const std::shared_ptr<OneKeyFrameData>& p : list) {
        const OneKeyFrameData* f = p.get();
        if (f == nullptr || !SameSource(*f, *s) || f->ease.size() >= 4) return false;
        ++s;
    }
    return true;
}

void BuildPlan(FramePlan& plan, const std::shared_ptr<KeyFrameArray>& held) {
    const KeyFrameArray& list = *held;
    plan.owner = held;
    plan.list = &list;
    plan.sources.clear();
    plan.frames.clear();
    plan.guids = 0;
    plan.leavesCell = false;
    plan.usable = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const OneKeyFrameData* f = list[i].get();
        if (f == nullptr || f->needRecycle || !HasAction(f->type) || f->ease.size() >= 4 || IsZero(f->dur))
            return;
        plan.sources.push_back({Bits(f->t), Bits(f->dur), f->type, Bits(f->v)});
        Frame& t = plan.frames.emplace_back();
        FillFrame(t, *f, i);
        plan.guids += f->type == KeyFrameType::ScaleTo ? 3 : 1;
        plan.leavesCell |= f->type == KeyFrameType::MoveByX || f->type == KeyFrameType::MoveByY ||
                           f->type == KeyFrameType::MoveToX || f->type == KeyFrameType::MoveToY;
        MergeLast(plan.frames, false);
    }
    plan.inStartOrder = InStartOrder(plan.frames);
    plan.usable = true;
}

// The plan of a list held elsewhere too (a list made for one action is not
// kept); null when the list's frames must be made one by one.
const FramePlan* PlanOf(const std::shared_ptr<KeyFrameArray>& held) {
    static constexpr std::size_t Capacity = 32;
    thread_local std::vector<FramePlan> plans;
    const KeyFrameArray* const list = held.get();
    for (FramePlan& plan : plans) {
        if (plan.list != list) continue;
        if (plan.usable && Matches(plan, *list)) return &plan;
        // The same list, still unfit for a plan; or a changed list, or
        // another one in the place of one gone, planned anew.
        if (!plan.usable && !plan.owner.expired()) return nullptr;
        BuildPlan(plan, held);
        return plan.usable ? &plan : nullptr;
    }
    if (held.use_count() < 2) return nullptr;
    FramePlan* slot = nullptr;
    if (plans.size() < Capacity) {
        slot = &plans.emplace_back();
    } else {
        for (FramePlan& plan : plans)
            if (plan.owner.expired()) {
                slot = &plan;
                break;
            }
        if (slot == nullptr) return nullptr;
    }
    BuildPlan(*slot, held);
    return slot->usable ? slot : nullptr;
}

}  // namespace

KeyFrameAction::Constructor KeyFrameAction::ActionConstructor(KeyFrameType type) {
    switch (type) {
        case KeyFrameType::MoveByX: return &Make<MoveByX>;
        case KeyFrameType::MoveByY: return &Make<MoveByY>;
        case KeyFrameType::ScaleTo: return &Make<ScaleTo>;
        case KeyFrameType::ScaleToX: return &Make<ScaleToX>;
        case KeyFrameType::ScaleToY: return &Make<ScaleToY>;
        case KeyFrameType::OpacityBy: return &Make<OpacityBy>;
        case KeyFrameType::RotationBy: return &Make<RotationBy>;
        case KeyFrameType::OpacityTo: return &Make<OpacityTo>;
        case KeyFrameType::RotationTo: return &Make<RotationTo>;
        case KeyFrameType::MoveToX: return &Make<MoveToX>;
        case KeyFrameType::MoveToY: return &Make<MoveToY>;
        case KeyFrameType::ZOrderTo: return &MakeZOrder;
        default: return nullptr;
    }
}

MainThreadCommonPool<KeyFrameAction>& KeyFrameAction::ObjectPool() {
    static auto* p = new MainThreadCommonPool<KeyFrameAction>();
    return *p;
}

std::shared_ptr<KeyFrameAction> KeyFrameAction::GetAction(BaseState* state, View* view,
                                                          std::shared_ptr<KeyFrameArray> frames) {
    auto a = ObjectPool().getItem();
    a->init(state, view, std::move(frames));
    return a;
}

std::shared_ptr<KeyFrameAction> KeyFrameAction::GetAction(BaseState* state, View* view,
                                                          std::shared_ptr<OneKeyFrameDataList> list) {
    auto a = ObjectPool().getItem();
    a->init(state, view, std::move(list));
    return a;
}

const KeyFrameArray* KeyFrameAction::frames() const {
    if (keyFrames != nullptr) return keyFrames.get();
    if (keyFrameDataList != nullptr) return &keyFrameDataList->frames();
    return nullptr;
}

void KeyFrameAction::init(BaseState* state, View* v, std::shared_ptr<KeyFrameArray> data) {
    keyFrames = std::move(data);
    float length = 0;
    if (keyFrames != nullptr && !keyFrames->empty()) {
        OneKeyFrameData::InitArrData(*keyFrames);
        length = keyFrames->back()->total;
    }
    ViewAction::init(length, state, v);
    initActions();
}

void KeyFrameAction::init(BaseState* state, View* v, std::shared_ptr<OneKeyFrameDataList> list) {
    keyFrameDataList = std::move(list);
    float length = 0;
    if (keyFrameDataList != nullptr && !keyFrameDataList->frames().empty()) {
        keyFrameDataList->initData();
        length = keyFrameDataList->frames().back()->total;
    }
    ViewAction::init(length, state, v);
    initActions();
}

void KeyFrameAction::initActions() {
    // Nothing started yet: the first step sorts the frames.
    started_ = 0;
    gone_ = 0;
    nextStart_ = -std::numeric_limits<float>::infinity();
    lastStart_ = -std::numeric_limits<float>::infinity();
    const KeyFrameArray* list = frames();
    if (list == nullptr) return markLive();
    if (keyFrames != nullptr) {
        if (const FramePlan* plan = PlanOf(keyFrames)) {
            // What the frames' inits would do: an id each (and a scale's
            // parts theirs), the view out of its cell for a move.
            for (uint32_t i = 0; i < plan->guids; ++i) state->GenGUID();
            if (plan->leavesCell) NewViewManager::RemoveViewInCell(view);
            actions.assign(plan->frames.begin(), plan->frames.end());
            startInOrder(plan->inStartOrder);
            return;
        }
    }
    bool leftCell = false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const OneKeyFrameData* f = (*list)[i].get();
        if (f == nullptr || f->type == KeyFrameType::None) continue;
        if (!HasAction(f->type))
            throw std::out_of_range("key-frame type " + std::to_string(static_cast<int32_t>(f->type)) +
                                    " has no view action");
        TimedTween& t = actions.emplace_back();
        FillFrame(t, *f, i);
        InitFrame(t, state, view, leftCell);
        const bool eased = f->ease.size() >= 4;
        if (eased) {
            t.easeSlot = static_cast<uint32_t>(eases_.size());
            t.ease = eases_.emplace_back(CubeBezier::GetItem()).get();
            t.ease->SetCurve(f->ease[0], f->ease[1], f->ease[2], f->ease[3]);
            // An eased frame is never merged, and keeps its ease until it is dropped.
            if (t.stepCase != AnyLengthCase && TakesEase(t.type)) t.stepCase += EasedCases;
        }
        MergeLast(actions, eased);
    }
    startInOrder(InStartOrder(actions));
}

void KeyFrameAction::startInOrder(bool inOrder) {
    markLive();
    inStartOrder_ = inOrder;
    // Nothing to drop at the first step: it need not look before the first start.
    if (inOrder) nextStart_ = actions.empty() ? std::numeric_limits<float>::infinity() : actions.front().start;
}

void KeyFrameAction::addDuration(int32_t frameCount) { durationTime += LogicTime::OriFrameToTime(frameCount); }

// The step the runner makes for every animated view, flattened: the clock
// and the started frames. Starting waiting frames, a clock behind a started
// frame, dropping ended frames and a loop are rare and kept out of line, so
// the common step saves few registers.
// The frames keep their own clocks, so the action's progress is never read:
// its clock only counts up to its end (its start and end hooks are empty).
[[gnu::flatten]] void KeyFrameAction::step() {
    // The clock's step, read once for the action and its frames.
    const float dt = GameStatus::deltaTime.load(std::memory_order_relaxed);
    elapsedTime += dt;
    if (elapsedTime >= durationTime) {
        elapsedTime = durationTime;
        isEnd = true;
    }
    isStart = true;
    stepFrames(dt);
    if (isEnd && isLoop) [[unlikely]]
        loop();
}

void KeyFrameAction::loop() {
    loopHandler.invoke();
    onLoop();
}

void KeyFrameAction::startFrames() {
    if (!inStartOrder_) return startWaiting();
    // The frames due are the first waiting ones, listed right after the started ones.
    const TimedTween* const items = actions.data();
    const std::size_t count = actions.size();
    std::size_t started = started_;
    float last = lastStart_;
    for (; started < count && elapsedTime >= items[started].start; ++started)
        if (items[started].start > last) last = items[started].start;
    started_ = started;
    lastStart_ = last;
    nextStart_ = started < count ? items[started].start : std::numeric_limits<float>::infinity();
    markLive();
}

void KeyFrameAction::startWaiting() {
    // The frames whose time has come join the started ones at their list
    // place; the frames ended at init go now, so every started frame is live.
    TimedTween* const items = actions.data();
    const std::size_t count = actions.size();
    float next = std::numeric_limits<float>::infinity();
    std::size_t kept = started_;
    for (std::size_t j = started_; j < count; ++j) {
        TimedTween& t = items[j];
        if (t.isEnd) {
            releaseFrameEase(t);
            continue;
        }
        if (kept != j) items[kept] = std::move(t);
        if (elapsedTime >= items[kept].start) {
            if (items[kept].start > lastStart_) lastStart_ = items[kept].start;
            std::size_t at = started_;
            while (at > gone_ && items[at - 1].order > items[kept].order) --at;
            // Mostly the first waiting frame, listed after the started ones: already in place.
            if (at != kept) std::rotate(items + at, items + kept, items + kept + 1);
            ++started_;
        } else if (items[kept].start < next) {
            next = items[kept].start;
        }
        ++kept;
    }
    if (kept != count)
        actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(kept),
                      actions.begin() + static_cast<std::ptrdiff_t>(count));
    // None waiting: no later step calls this again (but a NaN clock).
    nextStart_ = next;
    markLive();
}

void KeyFrameAction::stepStarted(float dt) {
    // Ended frames are dropped in place: the live ones keep their order and
    // are moved only when one before them has gone.
    // A frame's step never adds to or drops from this list, so its storage stays put.
    View* const v = view;
    std::size_t ended = 0;
    const std::size_t count = started_;
    TimedTween* const items = actions.data();
    for (std::size_t i = gone_; i < count; ++i) {
        TimedTween& t = items[i];
        if (elapsedTime >= t.start) StepOne(t, v, dt);
        if (!t.isEnd) {
            if (ended != 0) items[i - ended] = std::move(t);
            continue;
        }
        releaseFrameEase(t);
        ++ended;
    }
    FrameEnded = false;
    if (ended != 0) {
        const std::size_t kept = count - ended;
        actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(kept),
                      actions.begin() + static_cast<std::ptrdiff_t>(count));
        started_ = kept;
        markLive();
    }
}

[[gnu::always_inline]] inline void KeyFrameAction::stepLive(float dt) {
    // Every started frame steps; the ones that ended go after the pass. No
    // frame's step looks at another frame or takes an ease from the pool, so
    // their eases go back in the same order as when each went on its own.
    // Every started frame is live here (ended ones went at the step that
    // ended them, unless the action ended too), so a frame that ends now is
    // the one that sets the flag.
    View* const v = view;
    TimedTween* const end = liveEnd_;
    for (TimedTween* t = live_; t != end; ++t) StepOne(*t, v, dt);
    if (FrameEnded) [[unlikely]] {
        FrameEnded = false;
        // An ended action drops all its frames when it stops or loops.
        if (!isEnd) dropEnded();
    }
}

void KeyFrameAction::dropEnded() {
    TimedTween* const items = actions.data();
    const std::size_t count = started_;
    // Frames mostly end in list order: the ended ones in front stay where
    // they are, out of the live part, and nothing after them moves.
    std::size_t kept = gone_;
    while (kept < count && items[kept].isEnd) releaseFrameEase(items[kept++]);
    gone_ = kept;
    for (std::size_t i = kept; i < count; ++i) {
        TimedTween& t = items[i];
        if (t.isEnd) {
            releaseFrameEase(t);
            continue;
        }
        if (kept != i) items[kept] = std::move(t);
        ++kept;
    }
    if (kept != count) {
        actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(kept),
                      actions.begin() + static_cast<std::ptrdiff_t>(count));
        started_ = kept;
    }
    markLive();
}

void KeyFrameAction::stepLogic(float, float) { stepFrames(GameStatus::deltaTime.load(std::memory_order_relaxed)); }

[[gnu::always_inline]] inline void KeyFrameAction::stepFrames(float dt) {
    // Waiting frames are not visited until one may start (a NaN clock
    // looks at them every step, as it starts none).
    if (!(elapsedTime < nextStart_)) [[unlikely]]
        startFrames();
    // A clock behind a started frame's start (a negative step) skips that
    // frame, as each step checked before.
    if (elapsedTime >= lastStart_) [[likely]]
        stepLive(dt);
    else
        stepStarted(dt);
}

void KeyFrameAction::releaseFrameEase(TimedTween& t) {
    if (t.ease == nullptr) return;
    t.ease = nullptr;
    std::shared_ptr<CubeBezier>& held = eases_[t.easeSlot];
    CubeBezier::Rcycle(held);
    held.reset();
}

void KeyFrameAction::dropActions() {
    for (auto& a : actions) releaseFrameEase(a);
    actions.clear();
    eases_.clear();
    started_ = 0;
    gone_ = 0;
    markLive();
}

void KeyFrameAction::releaseFrames() {
    if (keyFrameDataList != nullptr) std::exchange(keyFrameDataList, nullptr)->destroy();
    if (keyFrames != nullptr) {
        // Shared, cached frames are not recycled: no call for them.
        for (auto& f : *keyFrames)
            if (f != nullptr && f->needRecycle) f->destroy();
        keyFrames.reset();
    }
}

void KeyFrameAction::stop() {
    // Unfinished frames stop where they are, without their final values.
    dropActions();
    releaseFrames();
    ViewAction::stop();
}

void KeyFrameAction::onLoop() {
    dropActions();
    initActions();
    ViewAction::onLoop();
}

void KeyFrameAction::reuse() {
    // An action cancelled without a stop hands back its tweens and data here
    // (a stopped one has nothing left).
    if (!actions.empty() || !eases_.empty()) dropActions();
    if (keyFrameDataList != nullptr || keyFrames != nullptr) releaseFrames();
    ViewAction::reuse();
}

}  // namespace Core
