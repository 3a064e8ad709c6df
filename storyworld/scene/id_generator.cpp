/*
 * Picks the fid of a slot in a fixed order: the task value, then a default the area lists, then 0.
 * The generators pass their digits on through ControlPost: the area generators write x, the node
 * state generator writes y, and the style generator hands both to CalControlFid. Area and node
 * state must therefore be resolved before style, with the same post.
 */
#include "storyworld/scene/id_generator.h"

#include "storyworld/task_areas/task_fid_generator.h"

namespace storyworld {

namespace {

// Without a generator the answer is -1, the same as no progress, which sends the callers on to
// their defaults.
int64_t Ask(const TaskFidGenerator* g, int64_t fidBase, int32_t fn, FnPropertyType type) {
    if (!g) return -1;
    return g->GetFid(tables::fid::AreaOf(fidBase), fn, static_cast<int32_t>(type));
}

// A value naming a style must be one the area lists.
bool Usable(int64_t v, const IsometricAreaTable& t) { return v % 100000 <= 99 || t.Item(v) >= 0; }

}  // namespace

int64_t IDGenerator::TaskValue(int64_t fidBase, int32_t fn, FnPropertyType type) const {
    return Ask(_taskFidGenerator, fidBase, fn, type);
}

int64_t AStateIdGenerator::GetFid(int64_t fidBase, int32_t, const IsometricAreaTable& t, ControlPost& post) const {
    post.x = 0;
    const int64_t v = TaskValue(fidBase, 0, FnPropertyType::AreaState);
    if (v >= 0) {
        if (!Usable(v, t)) return -1;
        // The tens digit: a value ending in 123 gives x = 2.
        post.x = static_cast<int32_t>(v % 100 / 10);
        return v;
    }
    const int64_t d = GenerateDefaultId(fidBase, 0);
    return t.Item(d) >= 0 ? d : 0;
}

int64_t FStateIdGenerator::GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& t, ControlPost& post) const {
    post.y = 0;
    const int64_t v = TaskValue(fidBase, fn, FnPropertyType::State);
    if (v >= 0) {
        if (!Usable(v, t)) return -1;
        post.y = static_cast<int32_t>(v % 10);
        return v;
    }
    const int64_t d = GenerateDefaultId(fidBase, fn);
    return t.Item(d) >= 0 ? d : 0;
}

// A task value of 0 is an answer, show nothing, and must not fall through to the default. A task
// style the area lacks gives -1, while a missing default gives 0.
int64_t FStyleIdGenerator::GetFid(int64_t fidBase, int32_t fn, const IsometricAreaTable& t, ControlPost& post) const {
    const int64_t v = TaskValue(fidBase, fn, FnPropertyType::Style);
    if (v == 0) return 0;
    if (v > 0) {
        const int64_t c = CalControlFid(v, post, t);
        return t.Item(c) >= 0 ? c : -1;
    }
    const int64_t c = CalControlFid(GenerateDefaultId(fidBase, fn), post, t);
    return t.Item(c) >= 0 ? c : 0;
}

int64_t AbilityIdGenerator::GetFid(int64_t fidBase, int32_t, const IsometricAreaTable& t, ControlPost& post) const {
    post.x = 0;
    const int64_t v = Ask(_taskFidGenerator, fidBase, 0, FnPropertyType::AreaAbility);
    if (v >= 0) {
        // Unlike the state generators, an unlisted task ability gives 0, not -1.
        if (t.Item(v) < 0) return 0;
        post.x = static_cast<int32_t>(v % 100 / 10);
        return v;
    }
    // The entry at 110 wins over the one at 100; x = 1 is its tens digit.
    if (t.Item(fidBase + 110) >= 0) {
        post.x = 1;
        return fidBase + 110;
    }
    return t.Item(fidBase + 100) >= 0 ? fidBase + 100 : 0;
}

int64_t AbilityIdGenerator::GetAbilityFid(int32_t areaId, int32_t fn) const {
    if (!_taskFidGenerator) return 0;
    const int64_t v = _taskFidGenerator->GetFid(areaId, fn, static_cast<int32_t>(FnPropertyType::AreaAbility));
    return v < 0 ? 0 : v;
}

}  // namespace storyworld
