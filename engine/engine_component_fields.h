#pragma once
// Fields of the engine's own components that templates set (their kinds are
// registered by each world that lists them): a sprite renderer's sprite, the
// renderers' sorting order, an animator's states, a legacy animation's clips and a skeleton's data
// (animations, skins, default animation), since there are no controller,
// clip or skeleton files here. Safe to call more than once; main thread,
// before templates are read.
//
//   "SpriteRenderer":    {"sprite": name, "sortingOrder": number}; "MeshRenderer": {"sortingOrder"}
//   "Animator":          {"states": [{"name", "length" (> 0, 1), "layer" (0..15, 0), "loop" (false)}],
//                         "applyRootMotion": flag, "cullingMode": number}
//   "Animation":         {"clips": [{"name", "length" (>= 0, 1), "loop" (false)}], "playAutomatically": flag}
//   "SkeletonAnimation": {"animations": [{"name", "duration" (>= 0, 1), "events": [{"name", "time" (>= 0, 0),
//                                        "intValue", "floatValue", "stringValue"}]}],
//                         "skins": [names], "AnimationName": name}
//   "SkeletonGraphic":   {"animations" as above, "startingAnimation": name, "startingLoop": flag}

namespace engine {

void RegisterEngineComponentFields();

}  // namespace engine
