/*
 * Reads one area's FlatBuffers data: it builds the file's path, verifies the bytes on opening and
 * then answers lookups by block index from the buffer it owns. Each block's content is a second
 * buffer stored as bytes inside the first and is verified when asked for. A bad outer buffer
 * rejects the whole area, a bad inner one costs only that block.
 */
#include "home/format/area_file.h"

#include <cstring>

#include "engine/log_console.h"

namespace home {

namespace IE = IsometricEngine;

std::string AreaFile::AreaFilePath(int32_t worldId, bool serverBacked, uint32_t areaId) {
    // Area 42 gives the file name 1000000042.bytes. The ull literal makes the sum 64-bit, so large
    // area ids do not wrap.
    return std::string(kWorldFolder) + std::to_string(worldId) + "/" +
           (serverBacked ? kDynamicBlockTag : kStaticBlockTag) + "/" + std::to_string(1000000000ull + areaId) +
           ".bytes";
}

std::optional<AreaFile> AreaFile::Open(std::vector<uint8_t> bytes, uint32_t areaId, std::string* error) {
    if (!VerifyHomeBuffer<IE::AreaData>(bytes)) {
        if (error != nullptr) *error = "area " + std::to_string(areaId) + ": not a verified AreaData buffer";
        return std::nullopt;
    }
    AreaFile f;
    f.bytes_ = std::move(bytes);
    // root_ points into bytes_, so the bytes are moved in first. Moving the vector on return keeps
    // its heap storage, and the pointer with it.
    f.root_ = flatbuffers::GetRoot<IE::AreaData>(f.bytes_.data());
    f.areaId_ = areaId;
    return f;
}

const IE::BlockBytes* AreaFile::Entry(ObjectBlockType kind, uint32_t localIndex) const {
    const flatbuffers::Vector<flatbuffers::Offset<IE::BlockBytes>>* v = nullptr;
    switch (kind) {
        case ObjectBlockType::Build: v = root_->BuildDatas(); break;
        case ObjectBlockType::Terrain: v = root_->TerrainDatas(); break;
        case ObjectBlockType::Wall: v = root_->WallDatas(); break;
    }
    // An absent list and an index past its end both mean no entry, which ConfiguredObjectCount
    // counts as zero.
    if (v == nullptr || localIndex >= v->size()) return nullptr;
    return v->Get(localIndex);
}

int32_t AreaFile::ConfiguredObjectCount(uint32_t localIndex) const {
    int32_t count = 0;
    for (ObjectBlockType kind : {ObjectBlockType::Build, ObjectBlockType::Terrain, ObjectBlockType::Wall})
        if (const IE::BlockBytes* e = Entry(kind, localIndex)) count += e->Count();
    return count;
}

template <class T>
std::optional<NestedBuffer<T>> AreaFile::Nested(ObjectBlockType kind, uint32_t localIndex) const {
    const IE::BlockBytes* e = Entry(kind, localIndex);
    // Absent or empty bytes are an ordinary case and return quietly; only bytes that are present
    // but fail verification are logged.
    if (e == nullptr || e->Bytes() == nullptr || e->Bytes()->size() == 0) return std::nullopt;
    NestedBuffer<T> out;
    if (!out.Assign(FieldBytes(e->Bytes()))) {
        // Both tables are indexed by the enum's numeric value, so their order must follow
        // ObjectBlockType: Terrain, Wall, Build.
        static const char* const kNames[] = {"TerrainDatas", "WallDatas", "BuildDatas"};
        static const char* const kRoots[] = {"TerrainBlockData", "WallBlockData", "ObjectBlockData"};
        engine::LogConsole::Write(engine::LogType::Error,
                                  "area " + std::to_string(areaId_) + ": " + kNames[static_cast<int>(kind)] + "[" +
                                      std::to_string(localIndex) + "].Bytes is not a verified " +
                                      kRoots[static_cast<int>(kind)] + " buffer, the block has no configured data");
        return std::nullopt;
    }
    return out;
}

std::optional<NestedBuffer<IE::ObjectBlockData>> AreaFile::BuildBlock(uint32_t localIndex) const {
    return Nested<IE::ObjectBlockData>(ObjectBlockType::Build, localIndex);
}

std::optional<NestedBuffer<IE::TerrainBlockData>> AreaFile::TerrainBlock(uint32_t localIndex) const {
    return Nested<IE::TerrainBlockData>(ObjectBlockType::Terrain, localIndex);
}

std::optional<NestedBuffer<IE::WallBlockData>> AreaFile::WallBlock(uint32_t localIndex) const {
    return Nested<IE::WallBlockData>(ObjectBlockType::Wall, localIndex);
}

std::vector<ObjectData> AreaFile::ReadObjects(const flatbuffers::Vector<const IE::ObjectData*>* objects) {
    std::vector<ObjectData> out;
    if (objects == nullptr) return out;
    out.reserve(objects->size());
    // The verifier checks a vector's length word, not that its 8-byte
    // structs sit on 8-byte bounds, so each is copied out before it is read.
    for (flatbuffers::uoffset_t i = 0; i < objects->size(); ++i) {
        IE::ObjectData o;
        std::memcpy(&o, objects->Data() + static_cast<size_t>(i) * sizeof o, sizeof o);
        out.push_back({o.FuncInstanceId(), o.ObjectId(), IEAABBToInt4(o.Aabb())});
    }
    return out;
}

}  // namespace home
