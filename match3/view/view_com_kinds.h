#pragma once
// Registers the item view components under their class names with the
// engine's component registry, so that view templates in content can list
// them. Safe to call more than once; main thread, before templates are built.

namespace Core {

void RegisterViewComKinds();

}  // namespace Core
