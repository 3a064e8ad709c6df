#pragma once
// The component kinds of the screens' and worlds' visual effects, with the
// fields their templates and scenes set: screen-ratio adapters, captures,
// the paged scroll view, text effects, outlines and shadows, rendering
// helpers, shader-driven materials, inline sprites, layout helpers,
// skeletal helpers, the cut-scene picture ratio and the particle loader.
// Idempotent.

namespace ui {

void RegisterEffectKinds();

}  // namespace ui
