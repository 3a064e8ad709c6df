#pragma once
// One sub-block's player data: the persistent block bytes read into one flat
// array of object records (function ids joined by object index) with the
// sub-block's extend payload, and written back with the builder calls in a
// fixed order, so that re-encoding stored bytes gives the same bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/native_memory.h"
#include "home/world_data/object_block_type.h"
#include "home/world_data/utility.h"

namespace home {

enum class PersistentExtendDataType : int32_t { None = -1, TerrainExtend = 0, WallExtend = 1 };

// A sub-block's extend object (terrain data or wallpapers).
class IPersistentExtendData {
public:
    virtual ~IPersistentExtendData() = default;
    virtual PersistentExtendDataType ExtendType() const = 0;
    // True when it holds anything worth saving.
    virtual bool Valid() const = 0;
    // A finished payload buffer.
    virtual std::vector<uint8_t> ToBytes() const = 0;
    // Fills the object from verified payload bytes; false leaves it empty.
    virtual bool Convert(std::span<const uint8_t> bytes, engine::Allocator allocator) = 0;
    virtual std::unique_ptr<IPersistentExtendData> Clone() const = 0;
    virtual void Dispose() = 0;
};

// Holds a verified payload as it came, until the terrain and wall objects
// that decode it are installed through the factory.
class PersistentExtendBytes final : public IPersistentExtendData {
public:
    explicit PersistentExtendBytes(PersistentExtendDataType type) : type_(type) {}
    PersistentExtendDataType ExtendType() const override { return type_; }
    bool Valid() const override { return !bytes_.empty(); }
    std::vector<uint8_t> ToBytes() const override { return bytes_; }
    bool Convert(std::span<const uint8_t> bytes, engine::Allocator allocator) override;
    std::unique_ptr<IPersistentExtendData> Clone() const override;
    void Dispose() override { bytes_.clear(); }

private:
    PersistentExtendDataType type_;
    std::vector<uint8_t> bytes_;
};

class PersistentExtendDataFactory {
public:
    using Creator = std::unique_ptr<IPersistentExtendData> (*)(PersistentExtendDataType type);
    // Terrain (0) and wall (1) get an object that has converted the bytes;
    // any other type, or bytes it refuses, none.
    static std::unique_ptr<IPersistentExtendData> CreatePersistentExtendData(int32_t extendType,
                                                                             std::span<const uint8_t> bytes,
                                                                             engine::Allocator allocator);
    // Replaces the objects made for the two types (null: the byte holder).
    static void SetCreator(Creator creator);
    static Creator GetCreator();
    // True when the bytes are a payload buffer of the type.
    static bool VerifyPayload(int32_t extendType, std::span<const uint8_t> bytes);
};

class PersistentData {
public:
    PersistentData() = default;
    ~PersistentData() { Dispose(); }
    PersistentData(const PersistentData&) = delete;
    PersistentData& operator=(const PersistentData&) = delete;

    // Fills the record from persistent block bytes. The bytes are verified
    // first; a buffer that fails, an object without its grid position or a
    // payload that is not a buffer of its type is an error naming the
    // requested block id, and nothing of the bytes is kept.
    bool Convert(std::span<const uint8_t> bytes, engine::Allocator allocator, uint64_t requestedBlockId = 0,
                 std::string* error = nullptr);
    // The bytes of the record; nothing without an object array, or when a
    // footprint does not fit the stored unsigned-byte sizes (named in error).
    std::optional<std::vector<uint8_t>> ToBytes(std::string* error = nullptr) const;

    void Init(int32_t worldId, ObjectBlockType blockType, uint64_t blockId, uint32_t version);
    // Replaces the object array with a copy of the records (an empty span
    // gives an empty array, which is written as an empty vector).
    void SetObjects(std::span<const InstanceObjData> objects, engine::Allocator allocator);
    void SetExtendDatas(std::unique_ptr<IPersistentExtendData> extend) { extend_ = std::move(extend); }

    std::optional<InstanceObjData> GetObjectData(int32_t index) const;
    std::span<const InstanceObjData> Objects() const { return {objects_, static_cast<size_t>(length_)}; }
    bool HasObjectArray() const { return objects_ != nullptr; }
    void Dispose();

    uint64_t BlockId() const { return blockId_; }
    int32_t WorldId() const { return worldId_; }
    home::ObjectBlockType ObjectBlockType() const { return blockType_; }
    uint32_t Version() const { return version_; }
    int32_t ObjectLength() const { return length_; }
    IPersistentExtendData* ExtendDatas() const { return extend_.get(); }

private:
    void Allocate(int32_t length, engine::Allocator allocator);

    uint64_t blockId_ = 0;
    int32_t worldId_ = 0;
    home::ObjectBlockType blockType_ = home::ObjectBlockType::Terrain;
    uint32_t version_ = 0;
    InstanceObjData* objects_ = nullptr;
    int32_t length_ = 0;
    engine::Allocator allocator_ = engine::Allocator::Persistent;
    std::unique_ptr<IPersistentExtendData> extend_;
};

}  // namespace home
