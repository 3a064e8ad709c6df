#pragma once
// Where a story run reads its content. --assets names the story's source
// folder (the sample's is assets/story, but any copy of it serves, or another
// checkout's). The build's folder of built files (table files, baked maps,
// templates, cut-scenes) lists the rules that made each built file from its
// sources ("sources.list") and what each source held then ("sources.md5").
// A source folder whose sources hold those bytes reads the build's files;
// for the sources that differ, their rules run again into a folder of this
// run's own, the other built files copied beside them. A folder that holds a
// "sources.list" of its own is a folder of built files, read as it stands.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct StoryContent {
    std::string source;  // the folder --assets names
    std::string built;   // where its built files are read
    // The sources that differ from the build's, whose built files this run made.
    std::vector<std::string> rebuilt;
    // The folder of this run's own built files, removed when the last copy goes.
    std::shared_ptr<const std::string> own;
};

// Nothing, with the reason, when the folder is missing, the build's files are
// missing, a source of a built file is missing from the folder, or a rule run
// again fails (naming the source and the command). `ownFolder` is where this
// run's own built files go, a folder of the program's data that no other run
// shares: whatever an earlier run left there (one a kill cut short) is
// removed first. Empty: a fresh folder in the temporary folder.
std::optional<StoryContent> ResolveStoryContent(const std::string& source, const std::string& sampleSource,
                                                const std::string& sampleBuilt, std::string& error,
                                                const std::string& ownFolder = {});

}  // namespace tools
