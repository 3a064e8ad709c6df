#pragma once
// A diagnostic log of asset loads, one line per load:
//   "<date> <time> [<asset>[:<path>]](<kind>) async:<True|False> game:level:<n>;task:<id> appInfo:<label>"
// followed by an empty line, and the reader that parses such a log back and
// reports an asset loaded from two different paths. Recording is off unless
// switched on through isReady.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace AssetBundleMgr {

class AssetCatalog;

class AssetLoaderRecorder {
public:
    enum class AssetType { Unknown = 0, Prefab = 1, Sprite = 2, AtlasSprite = 3, SpriteSheet = 4, Timeline = 5, Material = 6, Bundle = 7 };

    static constexpr const char* DateFormat = "yyyy-MM-dd";
    static constexpr const char* TimeFormat = "HH:mm:ss";
    static constexpr const char* LogFormat = "{0} {1} [{2}]({3}) async:{4} game:{5} appInfo:{6}";

    struct AssetLoaderRecorderItem {
        std::string date, time, assetName, assetPath;
        AssetType assetType = AssetType::Unknown;
        bool isAsync = false;
        std::string game, appInfo;
        bool operator==(const AssetLoaderRecorderItem& o) const {
            return assetName == o.assetName && assetPath == o.assetPath && game == o.game && appInfo == o.appInfo;
        }
    };

    struct AssetLoaderRecorderData {
        std::vector<AssetLoaderRecorderItem> items;
        std::map<std::string, std::vector<AssetLoaderRecorderItem>> assetNameMap;
        std::map<std::string, std::vector<AssetLoaderRecorderItem>> assetPathMap;
        void AddItem(const AssetLoaderRecorderItem& itemData);
    };

    AssetLoaderRecorder() = default;
    ~AssetLoaderRecorder() { Dispose(); }

    bool isReady() const { return isReady_; }
    void isReady(bool on) { isReady_ = on; }
    // Recording stays off here; the names are kept for when it is switched on.
    void BeginRecord(std::vector<std::string> autoStopAssetNames = {}) { _autoStopAssetNames = std::move(autoStopAssetNames); }
    void EndRecord();
    void EndRecord(bool clearLog) {
        if (clearLog) EndRecord();
    }
    void ClearLog() { _logs.clear(); }
    void Log(const std::string& assetName, bool isAsync, AssetType assetType, const AssetCatalog* assetCatalog,
             const std::string& appInfo);
    void Log(const std::string& assetName, const std::string& assetPath, bool isAsync, AssetType assetType,
             const std::string& appInfo);
    static std::string GetGameInfo();
    const std::string& Text() const { return _logs; }
    void Dispose();

    static std::string RecorderFilePath();
    static AssetLoaderRecorderData Load(const std::string& filePath);
    static AssetLoaderRecorderData LoadText(const std::string& text);
    static std::optional<AssetLoaderRecorderItem> LoadItem(const std::string& itemStr);
    static std::string TypeName(AssetType type);

    // The player's level (-1 when unknown) and the current story task id.
    static inline std::function<int()> CurrentLevel;
    static inline std::function<int()> CurrentTask;

private:
    bool isReady_ = false;
    std::vector<std::string> _autoStopAssetNames;
    std::string _logFilePath;
    std::string _logs;
};

}  // namespace AssetBundleMgr
