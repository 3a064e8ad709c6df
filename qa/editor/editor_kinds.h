#pragma once
// The editor scenes' components by kind name: the match-3 timing inspector
// and the action editor's root marker. Registered once; a second call changes
// nothing.

namespace Core::Editor {

void RegisterEditorComponentKinds();

}  // namespace Core::Editor
