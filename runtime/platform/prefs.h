#pragma once
// Typed wrappers over the engine's stored preferences. A bool is stored as
// the int 1 or 0, and any other stored int reads back as false.

#include <string>
#include <string_view>

#include "engine/player_prefs.h"

namespace Core {

class Prefs {
public:
    static void Save() { engine::PlayerPrefs::Save(); }
    static void DeleteAll() { engine::PlayerPrefs::DeleteAll(); }
    static void DeleteKey(std::string_view key) { engine::PlayerPrefs::DeleteKey(key); }
    static float GetFloat(std::string_view key, float defaultValue = 0) {
        return engine::PlayerPrefs::GetFloat(key, defaultValue);
    }
    static int GetInt(std::string_view key, int defaultValue = 0) { return engine::PlayerPrefs::GetInt(key, defaultValue); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return engine::PlayerPrefs::GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return engine::PlayerPrefs::HasKey(key); }
    static void SetFloat(std::string_view key, float v) { engine::PlayerPrefs::SetFloat(key, v); }
    static void SetInt(std::string_view key, int v) { engine::PlayerPrefs::SetInt(key, v); }
    static void SetString(std::string_view key, std::string_view v) { engine::PlayerPrefs::SetString(key, v); }
    static bool GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }
    static bool GetBool(std::string_view key) { return GetInt(key, 0) == 1; }
    static void SetBool(std::string_view key, bool v) { SetInt(key, v ? 1 : 0); }
};

}  // namespace Core
