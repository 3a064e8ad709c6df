#include "startup/update/apk_update_info.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

#include "engine/json_read.h"

namespace {

using Json = nlohmann::ordered_json;

Json Parse(const std::string& text) {
    Json doc;
    if (std::string why; !engine::ParseJson(text, doc, why)) throw std::invalid_argument("the document is not JSON: " + why);
    if (!doc.is_object()) throw std::invalid_argument("the document is not a JSON object");
    return doc;
}

void Text(const Json& doc, const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
    out = it->get<std::string>();
}

template <class T>
void Number(const Json& doc, const char* key, T& out) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_number_integer()) throw std::invalid_argument(std::string(key) + " is not a whole number");
    const auto v = it->get<int64_t>();
    if (v < 0 || v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        throw std::invalid_argument(std::string(key) + " is out of range");
    out = static_cast<T>(v);
}

}  // namespace

ApkUpdateInfo ApkUpdateInfo::FromJsonText(const std::string& text) {
    const Json doc = Parse(text);
    ApkUpdateInfo info;
    Text(doc, "version", info.version);
    Text(doc, "downloadUrl", info.downloadUrl);
    Number(doc, "size", info.size);
    Text(doc, "md5", info.md5);
    Text(doc, "silentUpdateVersion", info.silentUpdateVersion);
    Text(doc, "promptUpdateVersion", info.promptUpdateVersion);
    Text(doc, "forcedUpdateVersion", info.forcedUpdateVersion);
    return info;
}

std::string ApkLocalDownloadInfo::ToJsonText() const {
    Json doc;
    doc["version"] = version;
    doc["downloadSavePath"] = downloadSavePath;
    doc["isDownloadFinish"] = isDownloadFinish;
    doc["md5"] = md5;
    doc["installTimes"] = installTimes;
    return doc.dump();
}

ApkLocalDownloadInfo ApkLocalDownloadInfo::FromJsonText(const std::string& text) {
    const Json doc = Parse(text);
    ApkLocalDownloadInfo info;
    Text(doc, "version", info.version);
    Text(doc, "downloadSavePath", info.downloadSavePath);
    if (auto it = doc.find("isDownloadFinish"); it != doc.end() && !it->is_null()) {
        if (!it->is_boolean()) throw std::invalid_argument("isDownloadFinish is not a flag");
        info.isDownloadFinish = it->get<bool>();
    }
    Text(doc, "md5", info.md5);
    Number(doc, "installTimes", info.installTimes);
    return info;
}
