#pragma once
// Writes an asset package's content folder (engine/asset_package.h: bundle
// and raw files named by their MD5, the manifest, the version list), and
// gives each file's bytes and MD5 so they can be served for a download. The
// bundles are built in memory: only the folder written to is touched.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/asset_package.h"
#include "engine/bundle_writer.h"

namespace engine {

class PackageWriter {
public:
    struct File {
        std::string md5;
        std::string bytes;
    };

    // A bundle of text assets {path, text}; dependencies by bundle name.
    PackageWriter& AddBundle(const std::string& name, const std::vector<std::pair<std::string, std::string>>& texts,
                             const std::vector<std::string>& dependencies = {}) {
        BundleWriter b(name);
        for (const auto& [path, text] : texts) b.AddBytes(path, "text", text);
        auto raw = b.Bytes();
        std::string bytes(raw.begin(), raw.end());
        const std::string md5 = AssetPackage::Md5Hex(bytes);
        manifest_["bundles"].push_back({{"name", name}, {"md5", md5}, {"size", bytes.size()}, {"dependencies", dependencies}});
        for (const auto& [path, text] : texts) manifest_["assets"].push_back({{"path", path}, {"bundle", name}});
        files_[name] = {md5, std::move(bytes)};
        return *this;
    }
    // A bundle of assets of any kind {path, kind, bytes}; a template's bytes
    // are its tree as JSON text.
    PackageWriter& AddBundle(const std::string& name,
                             const std::vector<std::tuple<std::string, std::string, std::string>>& assets) {
        BundleWriter b(name);
        for (const auto& [path, kind, bytes] : assets) {
            if (kind == AssetBundle::kTemplateKind)
                b.AddTemplate(path, nlohmann::json::parse(bytes));
            else
                b.AddBytes(path, kind, bytes);
        }
        auto raw = b.Bytes();
        std::string bytes(raw.begin(), raw.end());
        const std::string md5 = AssetPackage::Md5Hex(bytes);
        manifest_["bundles"].push_back({{"name", name}, {"md5", md5}, {"size", bytes.size()}, {"dependencies", nlohmann::json::array()}});
        for (const auto& a : assets) manifest_["assets"].push_back({{"path", std::get<0>(a)}, {"bundle", name}});
        files_[name] = {md5, std::move(bytes)};
        return *this;
    }
    // A bundle of object templates {path, tree}.
    PackageWriter& AddTemplates(const std::string& name, const std::vector<std::pair<std::string, nlohmann::json>>& trees) {
        BundleWriter b(name);
        for (const auto& [path, tree] : trees) b.AddTemplate(path, tree);
        auto raw = b.Bytes();
        std::string bytes(raw.begin(), raw.end());
        const std::string md5 = AssetPackage::Md5Hex(bytes);
        manifest_["bundles"].push_back({{"name", name}, {"md5", md5}, {"size", bytes.size()}, {"dependencies", nlohmann::json::array()}});
        for (const auto& t : trees) manifest_["assets"].push_back({{"path", t.first}, {"bundle", name}});
        files_[name] = {md5, std::move(bytes)};
        return *this;
    }
    PackageWriter& AddRaw(const std::string& path, std::string bytes) {
        const std::string md5 = AssetPackage::Md5Hex(bytes);
        manifest_["rawFiles"].push_back({{"path", path}, {"md5", md5}, {"size", bytes.size()}});
        files_[path] = {md5, std::move(bytes)};
        return *this;
    }
    PackageWriter& Version(std::string v) {
        manifest_["version"] = std::move(v);
        return *this;
    }
    nlohmann::json& manifest() { return manifest_; }
    const File& file(const std::string& name) const { return files_.at(name); }

    // The manifest and, unless listed in `leaveOut`, every file.
    // The files (but those left out), the version list when given, then the
    // manifest, each written beside its place and renamed into it, so that a
    // program killed while writing never leaves a manifest naming a file that is
    // not there whole. False, with the reason, when the folder or a file cannot
    // be written; the manifest is then not written.
    bool Write(const std::filesystem::path& folder, std::string& error, const std::vector<std::string>& leaveOut = {},
               const std::vector<std::string>& versions = {}) const {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return error = "cannot make " + folder.string() + ": " + ec.message(), false;
        for (const auto& [name, f] : files_) {
            if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
            if (!Put(folder / f.md5, f.bytes, error)) return false;
        }
        if (!versions.empty()) {
            std::string list;
            for (const auto& v : versions) list += v + "\n";
            if (!Put(folder / "versions.txt", list, error)) return false;
        }
        return Put(folder / "manifest.json", manifest_.dump(), error);
    }
    bool Write(const std::filesystem::path& folder, const std::vector<std::string>& leaveOut = {},
               const std::vector<std::string>& versions = {}) const {
        std::string error;
        return Write(folder, error, leaveOut, versions);
    }

private:
    static bool Put(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
        std::filesystem::path part = target;
        part += ".part";
        std::error_code ec;
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << bytes;
            out.close();
            if (!out) {
                std::filesystem::remove(part, ec);
                return error = "cannot write " + part.string(), false;
            }
        }
        std::filesystem::rename(part, target, ec);
        if (ec) {
            error = "cannot write " + target.string() + ": " + ec.message();
            std::filesystem::remove(part, ec);
            return false;
        }
        return true;
    }

    nlohmann::json manifest_ = {{"bundles", nlohmann::json::array()},
                                {"assets", nlohmann::json::array()},
                                {"rawFiles", nlohmann::json::array()}};
    std::map<std::string, File> files_;
};

}  // namespace engine
