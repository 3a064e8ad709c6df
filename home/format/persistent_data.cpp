/*
 * Turns a stored block buffer into one flat native array of object records with an optional extend
 * payload, and turns such a record back into bytes. Reading verifies the buffer before it replaces
 * the old array, then derives world and block type from the id, joins function ids by index and
 * hands the payload to an extend object. Writing checks the footprints first and then builds the
 * FlatBuffer from the inside out. The record owns its array and must free it with the allocator
 * kind that made it, so that kind is kept beside the pointer. The creator of extend objects is
 * shared by the whole process.
 */
#include "home/format/persistent_data.h"

#include <atomic>

#include "engine/log_console.h"
#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/format/terrain_extend_payload.h"

namespace home {

namespace {

// Null selects PersistentExtendBytes. Being atomic, it can be replaced while another thread is
// reading a block.
std::atomic<PersistentExtendDataFactory::Creator> g_creator{nullptr};

}  // namespace

// Clearing first means a refusal leaves the holder empty, and so not Valid, instead of keeping an
// earlier payload. The allocator goes unused because the bytes live in a std::vector.
bool PersistentExtendBytes::Convert(std::span<const uint8_t> bytes, engine::Allocator) {
    bytes_.clear();
    if (!PersistentExtendDataFactory::VerifyPayload(static_cast<int32_t>(type_), bytes)) return false;
    // The terrain reader's own rule (one road per cell) holds for kept bytes too.
    if (type_ == PersistentExtendDataType::TerrainExtend && !TerrainExtendPayload::Read(bytes)) return false;
    bytes_.assign(bytes.begin(), bytes.end());
    return true;
}

// No second verification is needed, since bytes_ is filled by Convert after its checks or copied
// from a holder that did so.
std::unique_ptr<IPersistentExtendData> PersistentExtendBytes::Clone() const {
    auto copy = std::make_unique<PersistentExtendBytes>(type_);
    copy->bytes_ = bytes_;
    return copy;
}

// Checks the buffer's structure for the given type, not the rules of its content. A terrain
// payload with two roads on one cell passes here and is refused later by the extend object.
bool PersistentExtendDataFactory::VerifyPayload(int32_t extendType, std::span<const uint8_t> bytes) {
    switch (extendType) {
        case static_cast<int32_t>(PersistentExtendDataType::TerrainExtend):
            return VerifyHomeBuffer<IsometricEngine::PersistentTerrainExtendData>(bytes);
        case static_cast<int32_t>(PersistentExtendDataType::WallExtend):
            return VerifyHomeBuffer<IsometricEngine::PersistentWallExtendData>(bytes);
        default: return false;
    }
}

void PersistentExtendDataFactory::SetCreator(Creator creator) { g_creator.store(creator); }
PersistentExtendDataFactory::Creator PersistentExtendDataFactory::GetCreator() { return g_creator.load(); }

std::unique_ptr<IPersistentExtendData> PersistentExtendDataFactory::CreatePersistentExtendData(
    int32_t extendType, std::span<const uint8_t> bytes, engine::Allocator allocator) {
    if (extendType != 0 && extendType != 1) return nullptr;
    const auto type = static_cast<PersistentExtendDataType>(extendType);
    // Loaded once into a local, so the null test and the call see the same pointer even if
    // SetCreator runs in between.
    Creator creator = g_creator.load();
    std::unique_ptr<IPersistentExtendData> out =
        creator != nullptr ? creator(type) : std::make_unique<PersistentExtendBytes>(type);
    // An object that refuses the bytes is destroyed here, so the caller gets either a filled
    // object or null.
    if (out == nullptr || !out->Convert(bytes, allocator)) return nullptr;
    return out;
}

// Overwrites objects_ without freeing it, so callers must release the old array first.
void PersistentData::Allocate(int32_t length, engine::Allocator allocator) {
    // Widened to 64 bits before multiplying, so a large object count does not overflow int32_t.
    const int64_t size = static_cast<int64_t>(sizeof(InstanceObjData)) * length;
    objects_ = static_cast<InstanceObjData*>(
        engine::NativeMemory::Malloc(size, static_cast<int32_t>(alignof(InstanceObjData)), allocator));
    // Zeroed memory gives each record funcInstanceId 0, which ToBytes takes as "no function".
    // Convert relies on this for objects that no function record names.
    engine::NativeMemory::MemClear(objects_, size);
    length_ = length;
    // Free needs the kind the array was allocated with, and a later call may pass another one.
    allocator_ = allocator;
}

// The returns of false all come before the old array is freed, so a refused buffer leaves the
// record as it was. Problems found after that point are logged and the call still returns true.
bool PersistentData::Convert(std::span<const uint8_t> bytes, engine::Allocator allocator, uint64_t requestedBlockId,
                             std::string* error) {
    // Named only when something is reported.
    auto name = [requestedBlockId] { return "PersistentBlockData " + std::to_string(requestedBlockId); };
    // Bytes come from the server and the cache: unverified, foreign bytes would be read out of bounds.
    if (!VerifyHomeBuffer<IsometricEngine::PersistentBlockData>(bytes))
        return FailWith(error, name() + ": not a verified block buffer, nothing of it is used");
    const auto* root = flatbuffers::GetRoot<IsometricEngine::PersistentBlockData>(bytes.data());
    const auto* objects = root->ObjectDatas();
    const uint32_t n = objects != nullptr ? objects->size() : 0;
    // The verifier accepts a table whose GridPos is absent, so this has to be checked for all
    // objects before the fill loop dereferences the pointer.
    for (uint32_t i = 0; i < n; ++i)
        if (objects->Get(i)->GridPos() == nullptr)
            return FailWith(error, name() + ": ObjectDatas[" + std::to_string(i) + "] has no GridPos");
    const auto payload = FieldBytes(root->ExtendDatas());
    const int32_t extendType = root->ExtendType();
    // A payload of another type does not fail the block: the factory makes no object for it, and
    // the objects are still read.
    const bool knownType = extendType == 0 || extendType == 1;
    if (!payload.empty() && knownType && !PersistentExtendDataFactory::VerifyPayload(extendType, payload))
        return FailWith(error, name() + ": ExtendDatas is not a payload of extend type " + std::to_string(extendType));

    // Must come before Allocate, which overwrites both objects_ and allocator_.
    if (objects_ != nullptr) engine::NativeMemory::Free(objects_, allocator_);
    objects_ = nullptr;
    length_ = 0;
    blockId_ = root->BlockId();
    version_ = root->Version();
    // World and block type are not separate fields of the buffer; they are unpacked from the id
    // into the two members.
    Utility::UnpackPersistentBlockId(blockId_, worldId_, blockType_);
    // With no objects the array stays null, so ToBytes on such a record gives nothing. This
    // differs from SetObjects with an empty span, which does make an array.
    if (n > 0) {
        Allocate(static_cast<int32_t>(n), allocator);
        for (uint32_t i = 0; i < n; ++i) {
            const auto* o = objects->Get(i);
            const auto* p = o->GridPos();
            InstanceObjData& r = objects_[i];
            r.data.objectId = o->ObjectId();
            // Wrapping adds: a corner at the edge of the int range must not overflow.
            auto plus = [](int32_t v, uint8_t size) {
                return static_cast<int32_t>(static_cast<uint32_t>(v) + size);
            };
            // Corner x = 2147483646 with size 4 becomes -2147483646. ToBytes subtracts in the same
            // wrapping way and gets 4 back.
            r.data.aabb = {p->X(), p->Y(), plus(p->X(), o->SizeX()), plus(p->Y(), o->SizeY())};
        }
        if (const auto* funcs = root->FuncInsDatas()) {
            // Records are applied in file order, so when two name the same object the later one
            // wins.
            for (uint32_t i = 0; i < funcs->size(); ++i) {
                const auto* f = funcs->Get(i);
                const int32_t index = f->ObjectIndex();
                // The index comes from the file, and the verifier checks its storage but not its
                // value. Without this test the write below could land outside the array.
                if (index < 0 || index >= length_) {
                    engine::LogConsole::Write(engine::LogType::Warning,
                                              name() + ": FuncInsDatas[" + std::to_string(i) + "] names object " +
                                                  std::to_string(index) + " of " + std::to_string(length_) +
                                                  ", dropped");
                    continue;
                }
                objects_[index].data.funcInstanceId = f->FuncInstanceId();
            }
        }
    }
    if (payload.empty()) return true;
    if (extend_ != nullptr)
        extend_->Convert(payload, allocator);
    else
        extend_ = PersistentExtendDataFactory::CreatePersistentExtendData(extendType, payload, allocator);
    // The payload's structure was verified above, so getting here means the extend object refused
    // its content, for instance two roads on one cell. The objects are kept and the block still
    // counts as read.
    if (extend_ == nullptr && knownType)
        engine::LogConsole::Write(engine::LogType::Warning,
                                  name() + ": ExtendDatas refused by its extend object, the sub-block keeps none");
    return true;
}

// Checks the footprints before it builds anything, so a failure yields no partial buffer.
std::optional<std::vector<uint8_t>> PersistentData::ToBytes(std::string* error) const {
    if (objects_ == nullptr) return std::nullopt;
    // Sizes are stored as unsigned bytes: a wider footprint would be saved silently wrong. The
    // far corner is the near one plus the size in wrap-around arithmetic (as
    // the reader makes it), so the size is their wrap-around difference.
    auto extent = [](int32_t from, int32_t to) { return static_cast<uint32_t>(to) - static_cast<uint32_t>(from); };
    for (int32_t i = 0; i < length_; ++i) {
        const int4& b = objects_[i].data.aabb;
        const uint32_t w = extent(b.x, b.z), h = extent(b.y, b.w);
        // An inverted box is caught by the same test: from 5 to 4 the unsigned difference is
        // 4294967295. A width of exactly 255 still fits.
        if (w > 255 || h > 255) {
            FailWith(error, "PersistentBlockData " + std::to_string(blockId_) + ": object " + std::to_string(i) + " (" +
                            std::to_string(objects_[i].data.objectId) + ") is " + std::to_string(w) + " x " +
                            std::to_string(h) + " cells, more than a stored size holds");
            return std::nullopt;
        }
    }
    std::vector<uint8_t> payload;
    // -1 is written when there is no valid extend object. It has to be explicit because an absent
    // ExtendType reads as 0, which is terrain.
    int32_t extendType = -1;
    if (extend_ != nullptr && extend_->Valid()) {
        payload = extend_->ToBytes();
        extendType = static_cast<int32_t>(extend_->ExtendType());
    }

    // FlatBuffers does not allow a table or vector to be started while another table is open, so
    // objects, function records and payload are finished before the block table that refers to
    // them.
    flatbuffers::FlatBufferBuilder b(1024);
    std::vector<flatbuffers::Offset<IsometricEngine::PersistentObjectData>> objects;
    objects.reserve(static_cast<size_t>(length_));
    int32_t funcCount = 0;
    for (int32_t i = 0; i < length_; ++i) {
        const ObjectData& d = objects_[i].data;
        IsometricEngine::PersistentObjectDataBuilder ob(b);
        ob.add_ObjectId(d.objectId);
        // GridPos is a struct stored inside the table, so it is added while the object's builder
        // is open.
        const IsometricEngine::IE_Point grid(d.aabb.x, d.aabb.y);
        ob.add_GridPos(&grid);
        ob.add_SizeX(static_cast<uint8_t>(extent(d.aabb.x, d.aabb.z)));
        ob.add_SizeY(static_cast<uint8_t>(extent(d.aabb.y, d.aabb.w)));
        ob.add_Rotate(0);
        ob.add_UserData(0);
        objects.push_back(ob.Finish());
        if (d.funcInstanceId != 0) ++funcCount;
    }
    const auto objectVector = b.CreateVector(objects);
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<IsometricEngine::PersistentFuncInsData>>> funcVector;
    // Without function ids the offset stays null and the field is left out, instead of an empty
    // vector being written.
    if (funcCount != 0) {
        std::vector<flatbuffers::Offset<IsometricEngine::PersistentFuncInsData>> funcs;
        funcs.reserve(static_cast<size_t>(funcCount));
        for (int32_t i = 0; i < length_; ++i) {
            // Object order is kept and objects without a function are skipped: ids on objects 0
            // and 2 give two records with indexes 0 and 2.
            if (objects_[i].data.funcInstanceId == 0) continue;
            IsometricEngine::PersistentFuncInsDataBuilder fb(b);
            fb.add_ObjectIndex(i);
            fb.add_FuncInstanceId(objects_[i].data.funcInstanceId);
            funcs.push_back(fb.Finish());
        }
        funcVector = b.CreateVector(funcs);
    }
    flatbuffers::Offset<flatbuffers::Vector<uint8_t>> extendVector;
    if (!payload.empty()) extendVector = b.CreateVector(payload);

    // Fields are laid out in the order they are added. Reordering these calls would still read
    // back correctly but would change the bytes, and re-encoding stored data would no longer
    // reproduce it.
    IsometricEngine::PersistentBlockDataBuilder rb(b);
    rb.add_BlockId(blockId_);
    if (!funcVector.IsNull()) rb.add_FuncInsDatas(funcVector);
    rb.add_ObjectDatas(objectVector);
    rb.add_ExtendType(extendType);
    if (!extendVector.IsNull()) rb.add_ExtendDatas(extendVector);
    rb.add_Version(version_);
    b.Finish(rb.Finish());
    // Copied out because the buffer belongs to the builder and goes away with it.
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Takes the base block id and stores the one combined with world and type. Objects and extend data
// are left alone.
void PersistentData::Init(int32_t worldId, home::ObjectBlockType blockType, uint64_t blockId, uint32_t version) {
    worldId_ = worldId;
    blockType_ = blockType;
    version_ = version;
    blockId_ = Utility::GetPersistentBlockId(blockId, worldId, blockType);
}

// The old array is freed before the copy, so the span must not point into this record's own
// Objects().
void PersistentData::SetObjects(std::span<const InstanceObjData> objects, engine::Allocator allocator) {
    if (objects_ != nullptr) engine::NativeMemory::Free(objects_, allocator_);
    objects_ = nullptr;
    // Done for an empty span too, so that HasObjectArray is true and ToBytes writes an empty
    // vector.
    Allocate(static_cast<int32_t>(objects.size()), allocator);
    if (!objects.empty())
        engine::NativeMemory::MemCpy(objects_, objects.data(), static_cast<int64_t>(objects.size_bytes()));
}

std::optional<InstanceObjData> PersistentData::GetObjectData(int32_t index) const {
    if (objects_ == nullptr || index < 0 || index >= length_) return std::nullopt;
    return objects_[index];
}

// Can be called repeatedly, since pointer and length are reset; the destructor relies on that
// after an explicit call. The ids and version stay.
void PersistentData::Dispose() {
    if (objects_ != nullptr) engine::NativeMemory::Free(objects_, allocator_);
    objects_ = nullptr;
    length_ = 0;
    if (extend_ != nullptr) extend_->Dispose();
    extend_.reset();
}

}  // namespace home
