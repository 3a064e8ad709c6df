#pragma once
// The texts of a story run: the language manager's tables built as the
// game's boot builds them (its pipeline awaits LanguageManager.InitAsync),
// over the run's table loader, the story frame stepped until they stand;
// the runs draw every text with the built-in face.

#include <string>

// False with the reason when the tables are not built within the frames allowed.
bool BuildStoryLanguages(std::string& error);
