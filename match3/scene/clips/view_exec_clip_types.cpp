/*
 * Keeps the list of view clip executors in one macro and expands it twice: into the rows handed to
 * the registry and into a list of kinds that the compiler checks for duplicates. A row pairs a
 * kind with the class name and a function that creates the executor. Adding an executor takes its
 * header and one entry in the list; both arrays and the count follow from that. Install passes the
 * rows to the registry, which has to happen before clips are executed.
 */
#include "match3/scene/clips/view_exec_clip_types.h"

#include <memory>

#include "match3/scene/clips/effect_trigger_clip_view_exec_clips.h"
#include "match3/scene/clips/flight_clip_view_exec_clips.h"
#include "match3/scene/clips/node_anim_clip_view_exec_clips.h"
#include "match3/scene/clips/transform_clip_view_exec_clips.h"
#include "match3/scene/clips/trigger_stop_self_all_clip_view_exec_clip.h"
#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"

namespace Core {

// Every executor class, by the kind it declares. A kind named twice fails the
// build (below) and, were it to get past that, the registry's start.
#define TESSILY_VIEW_EXEC_CLIP_TYPES(X)        \
    X(AnimationClipViewExecClip)               \
    X(AnimatorClipViewExecClip)                \
    X(ChangeActiveClipViewExecClip)            \
    X(ParticleClipViewExecClip)                \
    X(RandomToggleActiveClipViewExecClip)      \
    X(SpineClipViewExecClip)                   \
    X(SpineListPlayClipViewExecClip)           \
    X(StopAnimationClipViewExecClip)           \
    X(StopAnimatorClipViewExecClip)            \
    X(StopSpineClipViewExecClip)               \
    X(TriggerSpineClipViewExecClip)            \
    X(CaptureGameCameraClipViewExecClip)       \
    X(ChangeSpriteClipViewExecClip)            \
    X(ChangeViewLayerClipViewExecClip)         \
    X(LightningShapeClipViewExecClip)          \
    X(SetBombEffectClipViewExecClip)           \
    X(SetOffSetViewExecClip)                   \
    X(SetRotationClipViewExecClip)             \
    X(SetScaleClipViewExecClip)                \
    X(SetSpriteRectClipViewExecClip)           \
    X(SetTransformClipViewExecClip)            \
    X(SetViewCanCaptureClipViewExecClip)       \
    X(TriggerSetColorClipViewExecClip)         \
    X(TriggerSetLocalPositionClipViewExecClip) \
    X(TriggerSetZOrderClipViewExecClip)        \
    X(JumpActionClipViewExecClip)              \
    X(TriggerAreaEffectClipViewExecClip)       \
    X(TriggerColorsElementClipViewExecClip)    \
    X(TriggerEffectAttacheClipViewExecClip)    \
    X(TriggerEffectClipViewExecClip)           \
    X(TriggerFiveEffectClipViewExecClip)       \
    X(TriggerFourAxleEffectClipViewExecClip)   \
    X(TriggerLowEffectClipViewExecClip)        \
    X(TriggerSoundClipViewExecClip)            \
    X(CollectFlyClipViewExecClip)              \
    X(KeyFrameClipViewExecClip)                \
    X(MoveRowColClipViewExecClip)              \
    X(SplitClipViewExecClip)                   \
    X(AroundClipViewExecClip)                  \
    X(ChangeColorClipViewExecClip)             \
    X(ChangeColorTypeViewExecClip)             \
    X(CustomValueComClipViewExecClip)          \
    X(FourAxleComClipViewExecClip)             \
    X(InitComClipViewExecClip)                 \
    X(ProgressClipViewExecClip)                \
    X(TriggerColorsInitClipViewExecClip)       \
    X(TriggerInitComClipViewExecClip)          \
    X(TriggerInitConveyorDirClipViewExecClip)  \
    X(TriggerInitDirClipViewExecClip)          \
    X(TriggerSetSubItemViewClipViewExecClip)   \
    X(TriggerStopSelfAllClipViewExecClip)      \
    X(ButterFlyActionClipViewExecClip)         \
    X(FireworkRocketFlyClipViewExecClip)

namespace {

// Gives the classes creators of one common signature, so a row can store a plain function pointer.
// Listing a class constructs nothing; T needs a default constructor.
template <class T>
std::unique_ptr<IViewExecClip> Make() {
    return std::make_unique<T>();
}

// The class name is turned into text as spelled in the list, so renaming a class also changes the
// name in its row.
#define TESSILY_ROW(T) ViewExecClipType{T::viewType, #T, &Make<T>},
#define TESSILY_KIND(T) T::viewType,

// Static storage: the pointer returned by Types stays valid for the whole program.
const ViewExecClipType kTypes[] = {TESSILY_VIEW_EXEC_CLIP_TYPES(TESSILY_ROW)};
// A separate constexpr array, because the check below needs constant expressions and kTypes is
// merely const. It requires viewType to be a compile-time constant in the listed classes.
constexpr ActionClipEnum kKinds[] = {TESSILY_VIEW_EXEC_CLIP_TYPES(TESSILY_KIND)};

#undef TESSILY_ROW
#undef TESSILY_KIND

// Compares each pair once. The inner index starts at i + 1, so an entry never meets itself; for 53
// entries that is 53 * 52 / 2 = 1378 comparisons, all done by the compiler.
constexpr bool KindsAreUnique() {
    constexpr std::size_t n = sizeof(kKinds) / sizeof(kKinds[0]);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (kKinds[i] == kKinds[j]) return false;
    return true;
}
static_assert(KindsAreUnique(), "two view clip executors declare the same kind");

}  // namespace

const ViewExecClipType* ViewExecClipTypes::Types() { return kTypes; }
// Derived from the array, so the count cannot drift from the rows when the list changes.
std::size_t ViewExecClipTypes::Count() { return sizeof(kTypes) / sizeof(kTypes[0]); }
void ViewExecClipTypes::Install() { ViewExecClipSystem::Instance().InitSingleton(Types(), Count()); }

}  // namespace Core
