#pragma once
// Stored preferences: small typed values (int, float, text) by key, kept in
// memory and written to one file by Save, on application pause and on quit.
//
// The file is written whole to a temporary file beside it, flushed, then
// renamed over the file, so a crash at any point leaves either the old or
// the new contents. Loading checks the file's checksum; a missing file
// means no preferences, a damaged or unreadable one is logged, moved aside
// to "<file>.damaged" and treated as empty. Safe from any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "player_prefs.bin";

    // A key holds one value of one type; setting another type replaces it,
    // and reading it as a different type gives the default.
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes pending changes; false (with an error line) when the file could
    // not be written, in which case the changes stay pending.
    static bool Save();

    // The folder of the file: the one set, else <Application::dataRoot()>/prefs.
    // Moving to another folder saves pending changes to the old one first.
    static std::string folder();
    static void SetFolder(std::string folder);  // empty: back to the default
    static std::string filePath();

    // Forgets the values in memory (unsaved ones too) and reads the file
    // again on next use, as a restarted application would.
    static void Reload();
};

}  // namespace engine
