#pragma once
// Registers the item kinds of this build with the item factory; called once
// when the factory tables are built.

namespace Core {
void RegisterBuiltInItemKinds();
}
