/*
 * Decides which folder a story run takes its built files from, and refuses the sample's build when
 * it is out of date. Only the sample's source folder is checked: each pair in sources.list is
 * compared by modification time, and the first failure fills error and ends the search.
 */
#include "tools/story_content.h"

#include <filesystem>
#include <sstream>

#include "engine/file_reader.h"

namespace fs = std::filesystem;

namespace tools {

std::optional<StoryContent> ResolveStoryContent(const std::string& source, const std::string& sampleSource,
                                                const std::string& sampleBuilt, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        error = "no content folder " + source;
        return std::nullopt;
    }
    // Compares what the paths lead to, not their spelling, so "story/navigation/.." still counts
    // as "story". A failed comparison also gives false, and the folder is then read as it stands.
    if (!fs::equivalent(source, sampleSource, ec)) return StoryContent{source, source};
    const fs::path list = fs::path(sampleBuilt) / "sources.list";
    std::string text;
    if (!engine::FileReader::ReadAll(list.string(), text)) {
        error = "no built content for " + source + " (" + list.string() + " is missing): build the story_assets target";
        return std::nullopt;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t bar = line.find('|');
        // Lines without a bar, blank ones among them, are skipped.
        if (bar == std::string::npos) continue;
        const fs::path built = fs::path(sampleBuilt) / line.substr(0, bar);
        const fs::path from = line.substr(bar + 1);
        const auto builtTime = fs::last_write_time(built, ec);
        if (ec) {
            error = "the built file " + built.string() + " of " + from.string() + " is missing: build the story_assets target";
            return std::nullopt;
        }
        const auto sourceTime = fs::last_write_time(from, ec);
        if (ec) {
            error = "the source " + from.string() + " of " + built.string() + " is missing";
            return std::nullopt;
        }
        // Equal times pass, so only a strictly newer source is refused.
        if (sourceTime > builtTime) {
            error = from.string() + " is newer than its built " + built.string() + ": build the story_assets target";
            return std::nullopt;
        }
    }
    return StoryContent{source, sampleBuilt};
}

}  // namespace tools
