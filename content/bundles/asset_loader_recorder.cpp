/*
 * Writes asset loads to an in-memory text log and parses such text back into items grouped by
 * asset name and path. Log adds a line while isReady_ is set, and EndRecord wipes the text, so a
 * caller has to take Text() first. Going the other way, Load hands the file's content to LoadText,
 * which passes non-empty lines to LoadItem and files the parsed ones through AddItem. The line
 * built in Log and the patterns in LoadItem describe one format and have to change together.
 */
#include "content/bundles/asset_loader_recorder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/application.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

namespace {

constexpr size_t kMaxLineLength = 1024;
// Indexed by the numeric value of AssetType, both when writing a name and when LoadItem turns one
// back into a value, so the order has to match the enum.
const char* const kTypeNames[] = {"Unknown", "Prefab", "Sprite", "AtlasSprite", "SpriteSheet", "Timeline", "Material", "Bundle"};

// Two spaces in a row give an empty field: "a  b" becomes "a", "", "b". LoadItem picks fields by
// position, so an extra space shifts those after it.
std::vector<std::string> SplitSpaces(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t space = s.find(' ', start);
        out.push_back(s.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return out;
}

}  // namespace

std::string AssetLoaderRecorder::TypeName(AssetType type) {
    const auto i = static_cast<size_t>(type);
    return i < std::size(kTypeNames) ? kTypeNames[i] : "Unknown";
}

std::string AssetLoaderRecorder::RecorderFilePath() {
    return engine::Application::persistentDataPath() + "/AssetLoaderLog/AssetLoaderRecorder.log";
}

void AssetLoaderRecorder::EndRecord() {
    if (!isReady_) return;
    _logs.clear();
    isReady_ = false;
}

void AssetLoaderRecorder::Dispose() {
    EndRecord();
    _autoStopAssetNames.clear();
}

// The hooks are static and so shared by all recorders; with neither set the result is
// "level:-1;task:0". It contains no space, which LoadItem relies on when it splits the tail of a
// line.
std::string AssetLoaderRecorder::GetGameInfo() {
    const int level = CurrentLevel ? CurrentLevel() : -1;
    const int task = CurrentTask ? CurrentTask() : 0;
    return "level:" + std::to_string(level) + ";task:" + std::to_string(task);
}

void AssetLoaderRecorder::Log(const std::string& assetName, bool isAsync, AssetType assetType, const AssetCatalog*,
                              const std::string& appInfo) {
    if (!isReady_) return;
    Log(assetName, {}, isAsync, assetType, appInfo);
}

void AssetLoaderRecorder::Log(const std::string& assetName, const std::string& assetPath, bool isAsync,
                              AssetType assetType, const std::string& appInfo) {
    if (!isReady_) return;
    // An exact match on an auto-stop name discards everything recorded so far, and the load that
    // triggered it is not logged either.
    if (std::find(_autoStopAssetNames.begin(), _autoStopAssetNames.end(), assetName) != _autoStopAssetNames.end()) {
        EndRecord();
        return;
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char date[16], time[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::string asset = assetName.empty() ? "NullAssetName" : assetName;
    if (!assetPath.empty()) asset += ":" + assetPath;
    _logs += std::string(date) + " " + time + " [" + asset + "](" + TypeName(assetType) + ") async:" +
             (isAsync ? "True" : "False") + " game:" + GetGameInfo() + " appInfo:" + (appInfo.empty() ? "--" : appInfo) +
             "\n\n";
}

std::optional<AssetLoaderRecorder::AssetLoaderRecorderItem> AssetLoaderRecorder::LoadItem(const std::string& itemStr) {
    static const std::regex line(R"((.+) (\[.+\)) (.+))");
    static const std::regex asset(R"(\[(.*)\]\((.+)\))");
    // The matcher recurses per character: lines far longer than a record are skipped.
    if (itemStr.size() > kMaxLineLength) return std::nullopt;
    std::smatch m;
    if (!std::regex_match(itemStr, m, line)) return std::nullopt;
    // A recorded line gives six fields: date, time, asset, async, game and appInfo. The bracketed
    // asset part goes in unsplit, so a space in an asset name does not move the later ones.
    std::vector<std::string> fields = SplitSpaces(m[1].str());
    fields.push_back(m[2].str());
    for (auto& f : SplitSpaces(m[3].str())) fields.push_back(std::move(f));
    if (fields.size() < 6) return std::nullopt;
    AssetLoaderRecorderItem item;
    item.date = fields[0];
    item.time = fields[1];
    std::smatch a;
    if (std::regex_match(fields[2], a, asset)) {
        const std::string name = a[1].str();
        if (const size_t colon = name.find(':'); colon != std::string::npos) {
            item.assetName = name.substr(0, colon);
            item.assetPath = name.substr(colon + 1);
        } else {
            item.assetName = name;
        }
        const std::string type = a[2].str();
        for (size_t i = 0; i < std::size(kTypeNames); ++i)
            if (type == kTypeNames[i]) item.assetType = static_cast<AssetType>(i);
    }
    const std::string& async = fields[3];
    const size_t label = async.find("async:");
    // Six is the length of "async:"; anything but an exact "True" after it counts as false.
    item.isAsync = label != std::string::npos && async.substr(label + 6) == "True";
    item.game = fields[4];
    item.appInfo = fields[5];
    return item;
}

// Equality ignores date, time, type and isAsync, so a repeat load with the same name, path, game
// and appInfo is dropped. For a name already filed, an item without a path joins its list, one
// whose path is already known joins both maps, and one with a new path is reported and left out.
void AssetLoaderRecorder::AssetLoaderRecorderData::AddItem(const AssetLoaderRecorderItem& itemData) {
    auto named = assetNameMap.find(itemData.assetName);
    if (named != assetNameMap.end()) {
        auto& list = named->second;
        if (std::find(list.begin(), list.end(), itemData) != list.end()) return;
        if (itemData.assetPath.empty()) {
            list.push_back(itemData);
            return;
        }
        if (auto path = assetPathMap.find(itemData.assetPath); path != assetPathMap.end()) {
            list.push_back(itemData);
            path->second.push_back(itemData);
            return;
        }
        engine::LogConsole::Write(engine::LogType::Error,
                                  list.empty() ? "Asset " + itemData.assetName + " has different path at " + itemData.assetPath
                                               : "Asset " + itemData.assetName + " has different path at " +
                                                     list.front().assetPath + " and " + itemData.assetPath);
        return;
    }
    assetNameMap[itemData.assetName].push_back(itemData);
    if (!itemData.assetPath.empty()) assetPathMap[itemData.assetPath] = {itemData};
}

AssetLoaderRecorder::AssetLoaderRecorderData AssetLoaderRecorder::LoadText(const std::string& text) {
    AssetLoaderRecorderData data;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (auto item = LoadItem(line)) data.AddItem(*item);
    }
    return data;
}

AssetLoaderRecorder::AssetLoaderRecorderData AssetLoaderRecorder::Load(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str());
}

}  // namespace AssetBundleMgr
