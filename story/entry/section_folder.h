#pragma once
// The story world's sections as a content folder holds them built: the
// section packs ("*.bytes", each going by its asset path under the packs'
// folder), the templates of the atomic parts ("<part>.prefab") and of the
// areas' clicks ("click/<name>.prefab"). Each section's template is made as
// the section builds itself: its kind's attachment over copies of its atomic
// parts, each part placed where the section's record places it. While the
// folder is offered, the asset requests read its records to preload them.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace config {
class FolderTableAssetLoader;
}
namespace storyworld {
class SectionInfoManager;
class SectionInfoSource;
}  // namespace storyworld

namespace story {

class SectionFolder {
public:
    using Templates = std::vector<std::pair<std::string, nlohmann::json>>;

    explicit SectionFolder(std::filesystem::path folder);
    ~SectionFolder();
    SectionFolder(const SectionFolder&) = delete;
    SectionFolder& operator=(const SectionFolder&) = delete;

    // Reads the packs and makes the templates; false, with the reason, when a
    // pack, a section or a template does not read, or there is no pack.
    bool Load(std::string& error);
    storyworld::SectionInfoManager& Manager() { return *_manager; }
    // The sections' templates by asset path, in path order, then the clicks' by file name.
    const Templates& All() const { return _templates; }
    // A template by its asset path; null for none.
    const nlohmann::json* Find(const std::string& path) const;
    // The asset requests read this folder's records (until Withdraw or the end).
    void Offer();
    void Withdraw();

    // The name of an attachment kind by its type number, as templates name it ("" for none).
    static const char* KindName(int32_t type);

private:
    std::filesystem::path _folder;
    std::shared_ptr<config::FolderTableAssetLoader> _loader;
    std::unique_ptr<storyworld::SectionInfoManager> _manager;
    std::unique_ptr<storyworld::SectionInfoSource> _source;
    Templates _templates;
    std::map<std::string, size_t> _byPath;
    bool _offered = false;
};

}  // namespace story
