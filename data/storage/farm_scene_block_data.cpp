/*
 * Converts a block's object list to a self-describing blob and back, and maps the row that stores
 * it. Decoding checks the header and the exact length before it reads any object, so a damaged
 * blob raises an exception and never gives a partial list.
 */
#include "data/storage/farm_scene_block_data.h"

#include <stdexcept>

namespace storage {

namespace {
constexpr uint8_t kMagic[4] = {'S', 'B', 'O', '1'};
void Put(Blob& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Starts at the highest byte, so 2, 1, 0, 0 gives 258. It does no bounds check; the caller must
// have checked the length.
uint32_t Get(const Blob& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}
}  // namespace

Blob SceneBlockObjectsToBytes(const std::vector<SceneBlockObjectData>& objects) {
    Blob b(kMagic, kMagic + 4);
    Put(b, static_cast<uint32_t>(objects.size()));
    for (const auto& o : objects) {
        Put(b, o.index);
        Put(b, o.objectId);
    }
    return b;
}

std::vector<SceneBlockObjectData> SceneBlockObjectsFromBytes(const Blob& bytes) {
    if (bytes.size() < 8 || !std::equal(kMagic, kMagic + 4, bytes.begin()))
        throw std::invalid_argument("scene block blob: no header");
    const uint64_t count = Get(bytes, 4);
    // count is 64 bits wide, so count * 8 cannot wrap. The check also comes before reserve, which
    // keeps a false count from asking for a huge allocation.
    if (bytes.size() != 8 + count * 8) throw std::invalid_argument("scene block blob: length does not match its count");
    std::vector<SceneBlockObjectData> out;
    out.reserve(static_cast<size_t>(count));
    for (size_t i = 0; i < count; ++i) out.push_back({Get(bytes, 8 + i * 8), Get(bytes, 12 + i * 8)});
    return out;
}

std::optional<std::vector<SceneBlockObjectData>> FarmSceneBlockSQLiteData::DataToSceneBlockObjects() const {
    // Unset datas gives nothing, while a present but empty blob goes on to the decoder and throws.
    if (!datas) return std::nullopt;
    return SceneBlockObjectsFromBytes(*datas);
}

const RowDescriptor& FarmSceneBlockSQLiteData::Descriptor() {
    // Never destroyed: pool work may still write rows while the process exits.
    static const auto* d = new RowDescriptor("FarmSceneBlockSQLiteData",
                                             {Column("key", &FarmSceneBlockSQLiteData::key, kPrimaryKey),
                                              Column("datas", &FarmSceneBlockSQLiteData::datas)});
    return *d;
}

}  // namespace storage
