#pragma once
// Registers the components of the guide screens under their class names with
// the engine's component registry, with the fields their templates set: the
// board highlight masks and their corner sprites, the circle and mesh
// graphics, the touch filters, the dialog width adaptor, the guide frame mesh
// and the level-complete text fly. Safe to call more than once; main thread,
// before the screens' templates are read.

namespace Core {

void RegisterGuideComKinds();

}  // namespace Core
