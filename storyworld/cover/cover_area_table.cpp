/*
 * Loads flatbuffer tables into owned byte buffers and answers lookups with pointers straight into
 * those bytes. Load fetches the tables by name; the byte loaders verify them, take the buffers
 * over and map ids to row indexes, so a lookup by id needs no scan. Returned pointers stay usable
 * only until the same table is loaded again or its CoverAreaTable is destroyed.
 */
#include "storyworld/cover/cover_area_table.h"

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/log_console.h"

namespace storyworld {

namespace {

// Bytes of a table through the cache; empty when missing.
std::vector<uint8_t> CoverAreaTableBytes(config::FlatbufferObjManager& manager, const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = manager.LoadFlatBytes(name + ".bin");
    return bytes ? std::move(*bytes) : std::vector<uint8_t>();
}

}  // namespace

bool CoverAreaTable::LoadCoverBytes(std::vector<uint8_t> bytes) {
    // The old root and index go before the check, so a failed reload leaves no table rather than
    // the earlier one.
    coverList_ = nullptr;
    CoverHashMap.clear();
    flatbuffers::Verifier v(bytes.data(), bytes.size());
    if (bytes.empty() || !v.VerifyBuffer<HomeDataBlob::HomeDataCoverListBlob>(nullptr)) return false;
    coverBytes_ = std::move(bytes);
    // The root points into coverBytes_, so it has to be taken after the move into the member.
    coverList_ = flatbuffers::GetRoot<HomeDataBlob::HomeDataCoverListBlob>(coverBytes_.data());
    // Ids 7, 9, 7 give 7 -> 0 and 9 -> 1, since emplace ignores a key already there.
    if (const auto* list = coverList_->CoverList())
        for (flatbuffers::uoffset_t i = 0; i < list->size(); ++i)
            CoverHashMap.emplace(static_cast<int64_t>(list->Get(i)->CoverID()), static_cast<int32_t>(i));
    return true;
}

bool CoverAreaTable::LoadFidToCoverBytes(std::vector<uint8_t> bytes) {
    fidToCovers_ = nullptr;
    FidToCoverHashMap.clear();
    flatbuffers::Verifier v(bytes.data(), bytes.size());
    if (bytes.empty() || !v.VerifyBuffer<CoverConfig::FIDToCoversListBlob>(nullptr)) return false;
    fidBytes_ = std::move(bytes);
    fidToCovers_ = flatbuffers::GetRoot<CoverConfig::FIDToCoversListBlob>(fidBytes_.data());
    if (const auto* list = fidToCovers_->FIDToCoversList())
        for (flatbuffers::uoffset_t i = 0; i < list->size(); ++i)
            FidToCoverHashMap.emplace(list->Get(i)->FID(), static_cast<int32_t>(i));
    return true;
}

bool CoverAreaTable::Load(config::FlatbufferObjManager& manager, const std::string& coverName,
                          const std::string& fidToCoverName) {
    // The two tables are tried independently: after a failed cover list the fid table still loads,
    // but the result is false.
    bool ok = true;
    if (!coverName.empty() && !LoadCoverBytes(CoverAreaTableBytes(manager, coverName))) {
        engine::LogConsole::Write(engine::LogType::Warning, "cover list " + coverName + ".bin is missing or damaged");
        ok = false;
    }
    if (!fidToCoverName.empty() && !LoadFidToCoverBytes(CoverAreaTableBytes(manager, fidToCoverName))) {
        engine::LogConsole::Write(engine::LogType::Warning, "fid covers " + fidToCoverName + ".bin are missing or damaged");
        ok = false;
    }
    return ok;
}

const HomeDataBlob::HomeDataCoverBlob* CoverAreaTable::Cover(int32_t index) const {
    if (coverList_ == nullptr || coverList_->CoverList() == nullptr || index < 0 ||
        static_cast<flatbuffers::uoffset_t>(index) >= coverList_->CoverList()->size())
        return nullptr;
    return coverList_->CoverList()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

std::optional<int32_t> CoverAreaTable::CoverIndex(int64_t coverId) const {
    auto it = CoverHashMap.find(coverId);
    if (it == CoverHashMap.end()) return std::nullopt;
    return it->second;
}

const flatbuffers::Vector<int64_t>* CoverAreaTable::CoversOf(int64_t fid) const {
    auto it = FidToCoverHashMap.find(fid);
    if (it == FidToCoverHashMap.end()) return nullptr;
    // The root and list need no null check: the map has entries only after both were found, and it
    // is cleared along with the root.
    return fidToCovers_->FIDToCoversList()->Get(static_cast<flatbuffers::uoffset_t>(it->second))->Covers();
}

CoverAreaTable& CoverSceneTable::SetArea(int32_t areaIndex) {
    // The index must not be negative. Index 3 on an empty table gives length 4, with slots 0 to 2
    // left null.
    if (areaIndex >= Length()) areas_.resize(static_cast<size_t>(areaIndex) + 1);
    auto& slot = areas_[static_cast<size_t>(areaIndex)];
    // Each area sits behind a unique_ptr, so references handed out earlier survive a resize.
    if (!slot) slot = std::make_unique<CoverAreaTable>();
    return *slot;
}

const CoverAreaTable* CoverSceneTable::Area(int32_t areaIndex) const {
    if (areaIndex < 0 || areaIndex >= Length()) return nullptr;
    return areas_[static_cast<size_t>(areaIndex)].get();
}

}  // namespace storyworld
