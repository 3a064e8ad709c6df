#pragma once
// The loopback content server of the sample content: 127.0.0.1 (port 0),
// publishing version 1.0.1, which adds two first packs ("BasePack", "W1A1")
// to the packaged 1.0.0 of <assets>/streaming. The client's tests and
// tessily_dev_servers serve the same newer version.

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset_package.h"
#include "engine/http_server.h"

namespace tools {

class SampleContentServer : public engine::HttpServer {
public:
    // The configuration's content address names this folder of the server.
    static constexpr const char* kFolder = "c";

    explicit SampleContentServer(const std::string& assets) {
        const std::string path = assets + "/streaming/Patches/manifest.json";
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("no sample content manifest under " + assets + " (" + path + ")");
        nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
        if (!manifest.is_object() || !manifest.contains("rawFiles") || !manifest["rawFiles"].is_array())
            throw std::runtime_error("the sample content manifest " + path +
                                     " is broken: it is not a JSON object with a \"rawFiles\" array");
        manifest["version"] = "1.0.1";
        for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"BasePack", "the base pack"},
                                          {"W1A1", "the first area of the first world"}}) {
            const std::string md5 = engine::AssetPackage::Md5Hex(bytes);
            manifest["rawFiles"].push_back({{"path", name}, {"md5", md5}, {"size", bytes.size()}});
            packs_.push_back(route() + md5);
            Serve(route() + md5, {200, bytes});
        }
        SetConcurrent(true);
        Serve(route() + "UpdateInfo.json", {200, R"({"version":"1.0.1","grayRelease":1,"versions":"v101/versions.txt"})"});
        Serve(route() + "v101/versions.txt", {200, "1.0.0\n1.0.1\n"});
        Serve(route() + "v101/manifest.json", {200, manifest.dump()});
        manifest_ = std::move(manifest);
    }

    // The address the client's --content takes.
    std::string url() const { return base() + kFolder; }
    // The server path of the Android content documents, ending in '/'.
    static std::string route() { return std::string("/") + kFolder + "/Bundles/Android/"; }
    // The server paths of the packs 1.0.1 adds.
    const std::vector<std::string>& packs() const { return packs_; }
    const nlohmann::json& manifest() const { return manifest_; }

private:
    std::vector<std::string> packs_;
    nlohmann::json manifest_;
};

}  // namespace tools
