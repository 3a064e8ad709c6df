#pragma once
// Where a story run reads its content. --assets names the story's source
// folder (the sample's is assets/story). The built form of its JSON sources
// (table files, baked maps, templates, cut-scenes) is the build's output when
// the folder is the one the build reads, each built file checked against its
// sources ("sources.list" of the build's folder: "<built file>|<source>" per
// line); any other folder is read as it stands, its built files inside it.

#include <optional>
#include <string>

namespace tools {

struct StoryContent {
    std::string source;  // the folder --assets names
    std::string built;   // where its built files are read
};

// Nothing, with the reason, when the folder is missing, or when a built file
// of the sample is missing or older than one of its sources.
std::optional<StoryContent> ResolveStoryContent(const std::string& source, const std::string& sampleSource,
                                                const std::string& sampleBuilt, std::string& error);

}  // namespace tools
