/*
 * Holds the process-wide application settings and passes focus, pause and quit queries on to the
 * World. The settings live in one AppState behind a mutex; simple ones are read and written
 * through WithState, folder paths through Folders, which fills them in from a default root on
 * first use. The playing flag stands apart as an atomic. Getters hand out copies, so callers keep
 * no reference into the shared state.
 */
#include "engine/application.h"

#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <mutex>
#include <system_error>

#include "engine/log_console.h"
#include "engine/world.h"

namespace engine {
namespace {

// The mutex guards the other fields. The folder strings are meaningless until foldersSet is true,
// which is why they are reached through Folders.
struct AppState {
    std::mutex mutex;
    RuntimePlatform platform = RuntimePlatform::Android;
    bool isEditor = false;
    SystemLanguage language = SystemLanguage::English;
    std::string version = "1.0.0";
    std::string productName = "Tessily";
    std::string identifier = "org.tessily.game";
    int targetFrameRate = -1;
    std::string clipboard;
    bool foldersSet = false;
    std::string root;
    std::string persistent;
    std::string cache;
    std::string streaming;
    std::string data;
};

AppState& State() {
    static AppState s;
    return s;
}

// Read by every sorting and cover update: no lock, and constant-initialised
// so a read is a plain load (no guard of a function's static).
std::atomic<bool> g_isPlaying{true};

// Runs f under the lock. The plain auto return type yields a value, never a reference, so a string
// is copied before the lock is released. The mutex is not recursive: f must not call back into an
// Application function that locks it.
template <class F>
auto WithState(F&& f) {
    std::lock_guard<std::mutex> lock(State().mutex);
    return f(State());
}

// The size check keeps a lone "/" whole, while "/a//" becomes "/a".
std::string TrimmedPath(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// A folder as the file roots compare paths: absolute (a relative one from the
// working folder now) and normal, with no "." or ".." part and no trailing '/'.
// Empty stays empty.
std::string FolderPath(std::string p) {
    if (p.empty()) return p;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(p, ec);
    if (ec) absolute = p;
    // From "/a/b/../c/" this gives "/a/c". The work is purely on the text: symbolic links are not
    // resolved and the folder need not exist.
    return TrimmedPath(absolute.lexically_normal().string());
}

// The caller must hold the mutex. All four folders are rewritten, so one set on its own earlier is
// lost when the root changes: root "/r" puts the cache at "/r/cache" again. An empty root means
// the default one.
void ApplyRootLocked(AppState& s, std::string root) {
    root = FolderPath(root.empty() ? Application::DefaultDataRoot() : std::move(root));
    s.root = root;
    s.persistent = root + "/files";
    s.cache = root + "/cache";
    s.streaming = root + "/streaming_assets";
    s.data = root + "/app";
    s.foldersSet = true;
}

// The lock is handed out through the parameter because the returned reference may be used only
// while the caller holds it. The first call fills the folders in with the mutex held, so
// DefaultDataRoot must not take it.
AppState& Folders(std::unique_lock<std::mutex>& lock) {
    AppState& s = State();
    lock = std::unique_lock<std::mutex>(s.mutex);
    if (!s.foldersSet) ApplyRootLocked(s, "");
    return s;
}

// The path comes back even when the folder could not be made; the caller learns of that only from
// the warning in the log.
std::string EnsureFolder(const std::string& path) {
    std::error_code ec;
    if (!path.empty() && !std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        if (ec) LogConsole::Write(LogType::Warning, "Application: cannot create folder " + path + ": " + ec.message());
    }
    return path;
}

}  // namespace

std::string_view ToString(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    }
    // Reached for a value outside the enumerators; with no default label, compilers can warn when
    // a new one lacks a case.
    return "Unknown";
}

// The enumerator's value is the index, so the order of names must follow the enum.
std::string_view ToString(SystemLanguage l) {
    static constexpr std::string_view kNames[] = {
        "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
        "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian",
        "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian",
        "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish",
        "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional",
        "Unknown"};
    // A negative value turns into a huge index here and so also ends as "Unknown".
    auto i = static_cast<size_t>(l);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

RuntimePlatform Application::platform() { return WithState([](AppState& s) { return s.platform; }); }
void Application::SetPlatform(RuntimePlatform p) { WithState([&](AppState& s) { s.platform = p; }); }
bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::isEditor() { return WithState([](AppState& s) { return s.isEditor; }); }
void Application::SetIsEditor(bool on) { WithState([&](AppState& s) { s.isEditor = on; }); }
// Relaxed order is enough for the flag alone; a reader must not infer from it that other data
// written before is visible.
bool Application::isPlaying() { return g_isPlaying.load(std::memory_order_relaxed); }
void Application::SetIsPlaying(bool on) { g_isPlaying.store(on, std::memory_order_relaxed); }
SystemLanguage Application::systemLanguage() { return WithState([](AppState& s) { return s.language; }); }
void Application::SetSystemLanguage(SystemLanguage l) { WithState([&](AppState& s) { s.language = l; }); }
std::string Application::version() { return WithState([](AppState& s) { return s.version; }); }
void Application::SetVersion(std::string v) { WithState([&](AppState& s) { s.version = std::move(v); }); }
std::string Application::productName() { return WithState([](AppState& s) { return s.productName; }); }
void Application::SetProductName(std::string n) { WithState([&](AppState& s) { s.productName = std::move(n); }); }
std::string Application::identifier() { return WithState([](AppState& s) { return s.identifier; }); }
void Application::SetIdentifier(std::string id) { WithState([&](AppState& s) { s.identifier = std::move(id); }); }
std::string Application::engineVersion() { return "tessily-headless-1"; }
int Application::targetFrameRate() { return WithState([](AppState& s) { return s.targetFrameRate; }); }
void Application::SetTargetFrameRate(int fps) { WithState([&](AppState& s) { s.targetFrameRate = fps; }); }
std::string Application::systemCopyBuffer() { return WithState([](AppState& s) { return s.clipboard; }); }
void Application::SetSystemCopyBuffer(std::string text) { WithState([&](AppState& s) { s.clipboard = std::move(text); }); }

// Tries XDG_DATA_HOME, then HOME, then the system's temporary folder, and "/tmp" if even that
// fails. "/data/" in the first gives "/data/tessily"; with only HOME at "/home/u" it is
// "/home/u/.local/share/tessily". Nothing is created here.
std::string Application::DefaultDataRoot() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return TrimmedPath(std::string(xdg)) + "/tessily";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return TrimmedPath(std::string(home)) + "/.local/share/tessily";
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    return (ec ? std::string("/tmp") : tmp.string()) + "/tessily";
}

std::string Application::dataRoot() {
    std::unique_lock<std::mutex> lock;
    // The result is copied before the local lock is destroyed, so the read is still guarded.
    return Folders(lock).root;
}

void Application::SetDataRoot(std::string root) {
    std::lock_guard<std::mutex> lock(State().mutex);
    ApplyRootLocked(State(), std::move(root));
}

// Creates the folder on demand, at each call where it is not there.
std::string Application::persistentDataPath() {
    std::string p;
    {
        std::unique_lock<std::mutex> lock;
        p = Folders(lock).persistent;
    }
    return EnsureFolder(p);
}

void Application::SetPersistentDataPath(std::string path) {
    std::unique_lock<std::mutex> lock;
    // Going through Folders first matters: were foldersSet still false, the next reader would fill
    // in the defaults over this path.
    Folders(lock).persistent = FolderPath(std::move(path));
}

std::string Application::temporaryCachePath() {
    std::string p;
    {
        std::unique_lock<std::mutex> lock;
        p = Folders(lock).cache;
    }
    return EnsureFolder(p);
}

void Application::SetTemporaryCachePath(std::string path) {
    std::unique_lock<std::mutex> lock;
    Folders(lock).cache = FolderPath(std::move(path));
}

// Returned as it is, without creating the folder; the same goes for dataPath.
std::string Application::streamingAssetsPath() {
    std::unique_lock<std::mutex> lock;
    return Folders(lock).streaming;
}

void Application::SetStreamingAssetsPath(std::string path) {
    std::unique_lock<std::mutex> lock;
    Folders(lock).streaming = FolderPath(std::move(path));
}

std::string Application::dataPath() {
    std::unique_lock<std::mutex> lock;
    return Folders(lock).data;
}

void Application::SetDataPath(std::string path) {
    std::unique_lock<std::mutex> lock;
    Folders(lock).data = FolderPath(std::move(path));
}

// From here on the answers come from the World and the settings mutex is not involved.
bool Application::isFocused() { return detail::World::Get().focused; }
bool Application::isPaused() { return detail::World::Get().paused; }
void Application::Quit(int exitCode) { detail::World::Get().RequestQuit(exitCode); }
// True from the request on, and still true once the quit is done.
bool Application::isQuitting() {
    auto& w = detail::World::Get();
    return w.quitRequested || w.quitDone;
}
int Application::exitCode() { return detail::World::Get().exitCode; }

// Each event is built at its first use and lives until the process ends, so subscribers and
// raisers share one object whichever comes first.
Event<bool>& Application::focusChanged() {
    static Event<bool> e("Application.focusChanged");
    return e;
}
Event<bool>& Application::pauseChanged() {
    static Event<bool> e("Application.pauseChanged");
    return e;
}
Event<>& Application::quitting() {
    static Event<> e("Application.quitting");
    return e;
}

}  // namespace engine
