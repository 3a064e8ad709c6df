#pragma once
// The runtime framework's components that scenes and templates carry, by kind
// name: the frame-rate controller and its strategies, the animator state
// relay, the scripts' frame-routine scheduler. Registered once at start-up; a
// second call changes nothing.

void RegisterRuntimeComponentKinds();
