#pragma once
// tessily_story dialog ID: plays every dialog that an area, task or dialog id
// names, in id order, through the dialog viewer's test cut-scene
// (cutscenes/dialog_test.json of the content) over the content's dialog
// tables: one JSON line per line said (dialog, line, speaker, the speaking
// and occupied stage positions, text, style) and one "dialog_finish" line
// per dialog. Each line is answered with a tap on the next frame.

#include <cstdint>
#include <string>

// 0 when every dialog played; 1 when the content cannot be loaded or no
// dialog is named (the reason on stderr).
int RunStoryDialogs(const std::string& assets, int64_t id);
