#pragma once
// Developer (GM) commands the Lua debug screens call: game speed, listings of
// worlds, areas and tasks, story and task jumps, gift furniture, the
// cut-scene play-through switches and wiping the user data. Every command
// that changes the game is refused outside debug mode with one log line,
// since downloaded scripts could reach it. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the commands reach of the story world, tasks, gift furniture and the
// app; each hook may be missing (the command then does that step as nothing).
struct GmHooks {
    // The story world: none loaded, the world id, a branch room with its id.
    struct World {
        int32_t id = 1;
        bool branchRoom = false;
        int32_t roomId = 0;
    };
    std::function<std::optional<World>()> currentWorld;
    std::function<std::vector<int32_t>()> validWorldIds;
    std::function<std::optional<std::string>(int32_t roomId)> areaNameOfRoom;
    std::function<std::optional<int32_t>(const std::string& worldAreaId)> moduleIdOf;
    // Rows of the open area's task table: name and id; none while missing or invalid.
    std::function<std::optional<std::vector<std::pair<std::string, int32_t>>>()> currentAreaTasks;
    std::function<void(int32_t taskId)> beginJumpTask;
    // Reloads the tasks (forced) and calls back when done.
    std::function<void(std::function<void()> done)> reloadTasks;
    std::function<void()> startDownload;
    std::function<void()> jumpTaskLine;
    std::function<std::vector<int32_t>()> nonTaskFurniture;
    std::function<void()> clearGiftFurnitureData;
    std::function<bool(int32_t id)> acquireFurniture;
    std::function<std::vector<std::vector<int32_t>>()> chapterRewards;
    std::function<int32_t()> completedChapters;
    std::function<void()> ensureFurnitureUnlocked;
    std::function<void()> taskTypeChanged;
    std::function<void(bool saved)> resetAllGiftData;
    std::function<bool(int32_t id, int32_t previewType)> previewGift;
    // The receive presentation; calls back with its result.
    std::function<void(int32_t id, std::function<void()> onFinish, std::function<void(bool)> result)> receiveShow;
    std::function<void()> disposeArchive;
    std::function<void()> deleteUserData;
    std::function<void()> exitApp;
};

class GmBehaviour {
public:
    static GmBehaviour& Instance();
    static void SetHooks(GmHooks hooks);
    // The hooks set now (a layer adds its own to the ones below it).
    static GmHooks CurrentHooks();

    bool isDialog() const { return _isDialog; }
    bool isThreeInOne() const { return _isThreeInOne; }
    void isDialog(bool on) { _isDialog = on; }
    void isThreeInOne(bool on) { _isThreeInOne = on; }
    float homeScale = 1;
    float gameScale = 1;

    void setGameSpeed(float speed);
    void gameSpeedUp();
    void gameSpeedDown();
    void gameSpeedReset();
    float getTimeScale() const;
    void setHomeScale(float s) { homeScale = s; }
    void setGameScale(float s) { gameScale = s; }
    // The speed for a scene just loaded: gameScale in "GameScene", homeScale elsewhere.
    void ApplySceneScale(const std::string& sceneName);
    // Applies it after every scene load from now on (a second call replaces the first).
    static void InstallSceneHook();
    static bool SceneHookInstalled();
    void showFPS(bool) {}

    std::vector<std::string> getAllValidWorld() const;
    std::vector<std::string> getAllArea() const;
    std::vector<std::string> getAllTask() const;
    void jumpArea(const std::string& worldAreaId, std::function<void()> onComplete);
    void jumpTask(const std::string& taskNameAndId);
    void AcquiredGiftFurniture(int32_t giftFurnitureId, std::function<void(bool)> onResultCB,
                               std::function<void()> onFinish);
    void deleteUserData();

    // The task id a jumpTask text names: "Intro-1010101" and "1010101" name
    // 1010101, three or more parts 0, none for text that does not parse.
    static std::optional<int32_t> ParseTaskId(const std::string& taskNameAndId);

private:
    // Debug mode only; otherwise one log line and false.
    static bool Allowed(const char* command);
    void Reload(std::function<void()> then);
    void OnJumpTaskFinish();

    bool _isDialog = false;
    bool _isThreeInOne = false;
};
