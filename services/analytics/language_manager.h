#pragma once
// The least of the localisation manager the player names need: the current
// language and the space rule of the languages that do not break lines at
// spaces.

#include <atomic>
#include <cstdint>
#include <string>

class LanguageManager {
public:
    // Values of the game's language list: 4 Simplified Chinese, 5 Japanese,
    // 8 Traditional Chinese, 13 Korean.
    static inline std::atomic<int32_t> currentLanguage{3};
    // Every space becomes a no-break space (U+00A0) for those four languages.
    static std::string ReplaceSpaces(const std::string& str);
};
