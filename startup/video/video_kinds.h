#pragma once
// The opening video's screens as content: the component kinds its templates
// are built of (the players, the CG timeline control, the splash, and the
// engine's camera, listener, video player and director) with their fields,
// and the built-in template "CGPlayer" read from the built-in resources (the
// mini-game platform's "WXCGPlayer" ships with no start-up path of this build). A video player's "clip" is {"name", "length" (seconds),
// "frameRate"}, the form the timelines store a video clip in. Idempotent.

namespace video {

void RegisterVideoKinds();
// The player templates the opening video instantiates; a template that does
// not read is logged with its fault and gives no player.
void RegisterVideoTemplates();

}  // namespace video
