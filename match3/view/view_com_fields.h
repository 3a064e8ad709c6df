#pragma once
// The values content sets on the item view components' templates, registered
// as fields of their kinds (engine/component_fields.h): sprites, the nodes and
// renderers they drive, angles and tuning values, and the records they hold.
// Called once by RegisterViewComKinds; main thread, before templates are read.

namespace Core {

void RegisterViewComFields();
// The bone rebinding's recorded fields, which character templates carry too.
void RegisterSkinMeshBonesFields();

}  // namespace Core
