/*
 * Builds the paths of guide files and gives typed access to their bytes. The returned tables are
 * views into the caller's vector, so they are valid only while that vector lives unchanged.
 */
#include "match3/guide/level/level_guide_file.h"

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"

namespace Core {

namespace {

std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// GetRoot follows the offset in the first bytes without a bounds check, so the verifier has to
// accept the buffer first.
template <class Root>
const Root* Verified(const std::vector<uint8_t>& bytes) {
    if (!config::FlatBufferVerifier::Verify<Root>(bytes, nullptr, {})) return nullptr;
    return flatbuffers::GetRoot<Root>(bytes.data());
}

}  // namespace

// Blanks around the name don't count, but case does: " a " is the default group, "A" is not.
bool LevelGuideFile::IsDefaultGroup(const std::string& group) {
    const std::string g = Trimmed(group);
    return g.empty() || g == "a";
}

std::string LevelGuideFile::GetFileName(const std::string& name, const std::string& group, const std::string& prefix) {
    std::string out = Folder;
    out += prefix;
    out += name;
    if (!IsDefaultGroup(group)) {
        out += GroupSeparator;
        out += group;
    }
    out += Extension;
    return out;
}

const LevelGuideData::LevelGuideCatalogTable* LevelGuideFile::Catalog(const std::vector<uint8_t>& bytes) {
    return Verified<LevelGuideData::LevelGuideCatalogTable>(bytes);
}

const LevelGuideData::LevelGuideTable* LevelGuideFile::Guide(const std::vector<uint8_t>& bytes) {
    return Verified<LevelGuideData::LevelGuideTable>(bytes);
}

}  // namespace Core
