#pragma once
// The running application: platform facts, its folders, focus, pause and
// quit. Headless it poses as the phone build by default (Android, playing,
// not the editor); everything is settable by the program or by tests.
//
// Folders default under the data root, $XDG_DATA_HOME/tessily (or
// ~/.local/share/tessily):
//   persistentDataPath   <root>/files           (created when first read)
//   temporaryCachePath   <root>/cache           (created when first read)
//   streamingAssetsPath  <root>/streaming_assets (the packaged content)
//   dataPath             <root>/app
// and the stored preferences under <root>/prefs (see PlayerPrefs). Folder
// reads are safe from any thread.

#include <string>
#include <string_view>

#include "engine/event.h"

namespace engine {

enum class RuntimePlatform : int {
    OSXEditor,
    OSXPlayer,
    WindowsPlayer,
    WindowsEditor,
    IPhonePlayer,
    Android,
    LinuxPlayer,
    LinuxEditor,
    WebGLPlayer,
};
std::string_view ToString(RuntimePlatform p);

enum class SystemLanguage : int {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Unknown,
};
std::string_view ToString(SystemLanguage l);

class Application {
public:
    // --- platform ---
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isMobilePlatform();  // Android or iPhone
    static bool isEditor();
    static void SetIsEditor(bool on);
    // False stands for the editor's edit mode.
    static bool isPlaying();
    static void SetIsPlaying(bool on);
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage l);
    static std::string version();
    static void SetVersion(std::string v);
    static std::string productName();
    static void SetProductName(std::string n);
    static std::string identifier();
    static void SetIdentifier(std::string id);
    static std::string engineVersion();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // The system clipboard.
    static std::string systemCopyBuffer();
    static void SetSystemCopyBuffer(std::string text);

    // --- folders ---
    // Each folder is kept absolute and normal (no "." or ".." part), as the
    // file roots compare paths: a relative one is taken from the working
    // folder at the time it is set.
    static std::string dataRoot();
    // Resets every folder to its default under root; an empty root means
    // the default root from the environment.
    static void SetDataRoot(std::string root);
    static std::string DefaultDataRoot();
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static std::string temporaryCachePath();
    static void SetTemporaryCachePath(std::string path);
    static std::string streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    static std::string dataPath();
    static void SetDataPath(std::string path);

    // --- state (changed through the frame driver) ---
    static bool isFocused();
    static bool isPaused();
    // Asks the application to quit: the components get OnApplicationQuit,
    // quitting observers run, preferences are saved and every object is
    // removed. Inside a frame or an engine callback this happens at the end
    // of the frame; between frames at once. Later calls do nothing.
    static void Quit(int exitCode = 0);
    static bool isQuitting();  // asked to quit or already quit
    static int exitCode();

    static Event<bool>& focusChanged();  // (hasFocus)
    static Event<bool>& pauseChanged();  // (paused)
    static Event<>& quitting();
};

}  // namespace engine
