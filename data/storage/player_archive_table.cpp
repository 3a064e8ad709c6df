/*
 * Holds an archive as a growing array of objects and moves it between memory and its FlatBuffers
 * form. Initialize binds the path and loads: the bytes come from the file or, in transaction mode,
 * from ArchiveManager, and go through TryUpdateArchive, which checks them before it copies.
 * SaveArchive goes the other way through SerializeArchive and is blocked while loadFailed_ is set.
 * Lists filled by a load may borrow from the blocks in _slabs, so these must outlive the objects.
 * Dispose saves and then frees, while the destructor just frees.
 */
#include "data/storage/player_archive_table.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "data/storage/archive_generated.h"
#include "data/storage/archive_file_access.h"
#include "data/storage/archive_manager.h"
#include "data/storage/player_archive.h"
#include "data/tables/flat_buffer_verifier.h"
#include "runtime/logging/zb_debug.h"

namespace storage {

namespace fb = PlayerArchiveData;

namespace {

const char* PlayerArchiveTableTrueFalse(bool v) { return v ? "True" : "False"; }

// Where a load's lists without room go: one block, each list 8-aligned.
struct PlayerArchiveSlabCursor {
    uint8_t* next = nullptr;
    template <class T>
    static int64_t Need(const UnsafeList<T>& into, flatbuffers::uoffset_t n) {
        // Rounds up to a multiple of 8 so that the next list starts aligned: 3 int32_t values take
        // 12 bytes and get 16, 5 flags get 8. A list with enough room needs 0.
        return into.Capacity() >= static_cast<int32_t>(n) ? 0 : (static_cast<int64_t>(n) * sizeof(T) + 7) / 8 * 8;
    }
    // Empties `into`, giving it room for n values (its own, or the block's).
    template <class T>
    void Make(UnsafeList<T>& into, flatbuffers::uoffset_t n) {
        into.Clear();
        const int64_t bytes = Need(into, n);
        // Also the way out for n = 0, so a null cursor is never used when no list needs room.
        if (bytes == 0) return;
        into.Dispose();
        into = UnsafeList<T>::Borrow(reinterpret_cast<T*>(next), static_cast<int32_t>(n));
        // Sets the length to 0 while the borrowed room stays, so the copy that follows fills the
        // list from its start.
        into.Clear();
        next += bytes;
    }
};

template <class T>
void CopyVector(const flatbuffers::Vector<T>* v, UnsafeList<T>& into, PlayerArchiveSlabCursor& slab) {
    slab.Make(into, v->size());
    // Copies the stored bytes as they are, which relies on a little-endian machine, as FlatBuffers
    // stores numbers that way. Make has already provided the room, so the list need not allocate.
    if (v->size() > 0) into.AddRange(v->data(), static_cast<int32_t>(v->size()));
}

// bool vectors are stored as bytes 0 or 1; anything else is read as true.
void CopyBools(const flatbuffers::Vector<uint8_t>* v, UnsafeList<bool>& into, PlayerArchiveSlabCursor& slab) {
    slab.Make(into, v->size());
    into.Resize(static_cast<int32_t>(v->size()), false);
    // The comparison is needed because a byte such as 2 copied straight into a bool would be
    // undefined behaviour.
    for (flatbuffers::uoffset_t i = 0; i < v->size(); ++i) into[static_cast<int32_t>(i)] = v->Get(i) != 0;
}

}  // namespace

PlayerArchiveTable::PlayerArchiveTable(bool transaction) : isTransaction(transaction) {}

PlayerArchiveTable::~PlayerArchiveTable() {
    // Destruction frees memory; saving is Dispose's part.
    FreeObjects();
}

void PlayerArchiveTable::FreeObjects() {
    for (int32_t i = 0; i < _obj.Length(); ++i) _obj[i].Dispose();
    _obj.Dispose();
    // The blocks go after the objects, whose lists may still point into them.
    for (uint8_t* slab : _slabs) engine::NativeMemory::Free(slab, engine::Allocator::Persistent);
    // The destructor runs this method again after Dispose; the emptied list keeps a block from
    // being freed twice.
    _slabs.clear();
}

uint8_t* PlayerArchiveTable::TakeSlab(int64_t bytes) {
    if (bytes == 0) return nullptr;
    // Room for the pointer is made first, so push_back cannot throw after the allocation and leak
    // the block.
    _slabs.reserve(_slabs.size() + 1);
    auto* slab = static_cast<uint8_t*>(engine::NativeMemory::Malloc(bytes, 8, engine::Allocator::Persistent));
    _slabs.push_back(slab);
    return slab;
}

void PlayerArchiveTable::RefusePosition(const char* op, int64_t position) {
    ZBDebug::LogError(std::string("PlayerArchiveTable ") + op + ": position " + std::to_string(position) +
                      " is beyond the limit " + std::to_string(MaxPosition.load()));
}

bool PlayerArchiveTable::EnsureIndex(int32_t index, const char* op) {
    // A negative index is refused silently, while one above the limit is logged. Growth fills the
    // gap with empty objects: index 5 in a table of 2 adds positions 2 to 5.
    if (index < 0) return false;
    if (index > MaxPosition.load()) {
        RefusePosition(op, index);
        return false;
    }
    if (index >= _obj.Length()) {
        _obj.Reserve(index + 1);
        while (_obj.Length() <= index) _obj.Add(PlayerArchiveObject{});
    }
    return true;
}

PlayerArchiveObject* PlayerArchiveTable::GetObjectPtr(int32_t index) {
    if (!EnsureIndex(index, "GetObjectPtr")) return nullptr;
    // Points into _obj, so a later call that grows the table may invalidate it; fetch it again
    // after such a call.
    return &_obj[index];
}

void PlayerArchiveTable::SetObject(int32_t index, PlayerArchiveObject object) {
    if (!EnsureIndex(index, "SetObject")) return;
    PlayerArchiveObject& slot = _obj[index];
    // An object carries pointers to its arrays, so a copy from GetObject shares them with the
    // slot. Comparing pointers keeps shared arrays alive when such a copy is written back, and
    // frees just those that were replaced.
    if (slot._s.Ptr != object._s.Ptr) slot._s.Dispose();
    if (slot._b.Ptr != object._b.Ptr) slot._b.Dispose();
    if (slot._n.Ptr != object._n.Ptr) slot._n.Dispose();
    if (slot._i.Ptr != object._i.Ptr) slot._i.Dispose();
    if (slot._f.Ptr != object._f.Ptr) slot._f.Dispose();
    slot = object;
}

PlayerArchiveObject PlayerArchiveTable::GetObject(int32_t index) {
    // Asking for a position past the end creates it, so reading can raise Count. The returned copy
    // shares its arrays with the table and must not be disposed by the caller.
    PlayerArchiveObject* o = index < 0 ? nullptr : GetObjectPtr(index);
    return o ? *o : PlayerArchiveObject{};
}

void PlayerArchiveTable::Clear() {
    // Empties the arrays but keeps the objects, so Count stays the same.
    for (int32_t i = 0; i < _obj.Length(); ++i) _obj[i].Clear();
}

void PlayerArchiveTable::ClearString(int32_t index) {
    // Checks Contains instead of calling GetObjectPtr, so clearing an absent position does not
    // grow the table.
    if (Contains(index)) _obj[index].ClearString();
}

bool PlayerArchiveTable::Initialize(const std::string& path) {
    ZBDebug::Log("PlayerArchiveTable Initialize path: " + path);
    // Stored before the load and kept if it fails, so a table without an archive yet can still be
    // saved under this path.
    _path = path;
    return TryLoadArchive();
}

bool PlayerArchiveTable::TryUpdateArchive(const Bytes* bytes) {
    if (bytes == nullptr || bytes->empty()) return false;
    try {
        // The whole buffer is checked before the table changes: a refused
        // buffer leaves every object as it was.
        if (!config::FlatBufferVerifier::Verify<fb::ArchiveTable>(*bytes, nullptr, flatbuffers::Verifier::Options()))
            throw std::runtime_error("the buffer is not a valid archive");
        const auto* data = fb::GetArchiveTable(bytes->data())->Data();
        int32_t count = data ? static_cast<int32_t>(data->size()) : 0;
        // Positions start at 0, so a limit of 10 admits 11 objects, the last at position 10.
        if (count > MaxPosition.load() + 1) throw std::runtime_error("position " + std::to_string(count - 1) + " is beyond the limit");
        for (int32_t p = 0; p < count; ++p) {
            const fb::ArchiveObject* o = data->Get(static_cast<flatbuffers::uoffset_t>(p));
            // FlatBuffers lets an optional field be absent even in a verified buffer, and its
            // accessor then returns null. Testing this for the whole buffer first lets the loops
            // below dereference freely and keeps a refusal from leaving a half-loaded table.
            if (!o->S() || !o->B() || !o->N() || !o->I() || !o->F())
                throw std::runtime_error("object " + std::to_string(p) + " lacks a value array");
        }
        // Read in place: arrays keep their capacity, so a reload allocates
        // only where an array grows.
        EnsureIndex(count - 1, "TryUpdateArchive");
        // The lists that lack room share one new block rather than a block each.
        int64_t slabBytes = 0;
        // Adds up the same Need that Make evaluates again while copying. Both loops must cover the
        // same lists, or the cursor would run past the block. An object lacking room for 3 int32_t
        // values and 5 flags adds 16 + 8 = 24 bytes.
        for (int32_t p = 0; p < count; ++p) {
            const fb::ArchiveObject* o = data->Get(static_cast<flatbuffers::uoffset_t>(p));
            const PlayerArchiveObject& into = _obj[p];
            slabBytes += PlayerArchiveSlabCursor::Need(into._s, o->S()->size()) +
                         PlayerArchiveSlabCursor::Need(into._b, o->B()->size()) +
                         PlayerArchiveSlabCursor::Need(into._n, o->N()->size()) +
                         PlayerArchiveSlabCursor::Need(into._i, o->I()->size()) +
                         PlayerArchiveSlabCursor::Need(into._f, o->F()->size());
        }
        // If no list needs room, the size is 0 and no block is taken. Earlier blocks stay in
        // _slabs until FreeObjects, because lists may still borrow from them.
        PlayerArchiveSlabCursor slab{TakeSlab(slabBytes)};
        for (int32_t p = 0; p < count; ++p) {
            const fb::ArchiveObject* o = data->Get(static_cast<flatbuffers::uoffset_t>(p));
            PlayerArchiveObject& into = _obj[p];
            CopyVector(o->S(), into._s, slab);
            CopyBools(o->B(), into._b, slab);
            CopyVector(o->N(), into._n, slab);
            CopyVector(o->I(), into._i, slab);
            CopyVector(o->F(), into._f, slab);
        }
        // Lifts the block on SaveArchive, also when the content came from a direct call and not
        // from TryLoadArchive.
        loadFailed_ = false;
        return true;
    } catch (const std::exception& e) {
        ZBDebug::LogException(std::string("PlayerArchiveTable - TryUpdateArchive: ") + e.what(), nullptr, true);
        return false;
    }
}

PlayerArchiveTable::Bytes PlayerArchiveTable::SerializeArchive() const {
    flatbuffers::FlatBufferBuilder builder(1024);
    std::vector<flatbuffers::Offset<fb::ArchiveObject>> offsets;
    offsets.reserve(static_cast<size_t>(_obj.Length()));
    for (int32_t p = 0; p < _obj.Length(); ++p) {
        const PlayerArchiveObject& o = _obj[p];
        // A FlatBuffers builder cannot nest, so the five vectors are finished before their object,
        // and the objects before the Data vector. An empty list still writes a vector of length 0,
        // which TryUpdateArchive needs, since it refuses absent ones.
        auto s = builder.CreateVector(o._s.Ptr, static_cast<size_t>(o._s.Length()));
        auto b = builder.CreateVector(reinterpret_cast<const uint8_t*>(o._b.Ptr), static_cast<size_t>(o._b.Length()));
        auto n = builder.CreateVector(o._n.Ptr, static_cast<size_t>(o._n.Length()));
        auto i = builder.CreateVector(o._i.Ptr, static_cast<size_t>(o._i.Length()));
        auto f = builder.CreateVector(o._f.Ptr, static_cast<size_t>(o._f.Length()));
        offsets.push_back(fb::CreateArchiveObject(builder, s, b, n, i, f));
    }
    auto data = builder.CreateVector(offsets);
    fb::ArchiveTableBuilder table(builder);
    table.add_Data(data);
    builder.Finish(table.Finish());
    // Copies the bytes out because the builder owns its buffer and frees it on return.
    return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

bool PlayerArchiveTable::TryLoadArchive() {
    PlayerArchive::LogFunc([&] {
        return "PlayerArchiveTable TryLoadArchive path: " + _path + ", isTransaction: " + PlayerArchiveTableTrueFalse(isTransaction);
    });
    std::error_code ec;
    bool hasArchive = !_path.empty() && std::filesystem::exists(_path, ec);
    if (!hasArchive) {
        PlayerArchive::LogFunc([&] { return "PlayerArchiveTable TryLoadArchive path: " + _path + " not exist"; });
        // With no file at the path, ArchiveManager is asked instead. The answer later decides
        // whether an unsuccessful load counts as a failure.
        hasArchive = ArchiveManager::Instance().IsArchiveFileExit(_path, false);
        PlayerArchive::LogFunc([&] {
            return "PlayerArchiveTable TryLoadArchive path: " + _path + " IsArchiveFileExit: " + PlayerArchiveTableTrueFalse(hasArchive);
        });
    }
    std::optional<Bytes> content;
    if (isTransaction) {
        // The check is TryUpdateArchive itself, so a candidate that passes is already loaded; the
        // call further down applies the returned content once more, into the same arrays.
        ByteCheckFunc check = [this](const Bytes* candidate) { return TryUpdateArchive(candidate); };
        content = ArchiveManager::Instance().GetArchiveData(ArchiveManager::GetNoBakPath(_path), false, &check);
    } else if (hasArchive || std::filesystem::exists(_path + ".bak", ec)) {
        // A first start has neither the file nor its backup: nothing to read, nothing to warn of.
        content = ArchiveFileAccess::TryReadBytes(_path);
    }
    PlayerArchive::LogFunc([&] {
        return "PlayerArchiveTable TryLoadArchive path: " + _path + " tryReadBytes: " + PlayerArchiveTableTrueFalse(content.has_value());
    });
    bool success = content ? TryUpdateArchive(&*content) : false;
    PlayerArchive::LogFunc([&] {
        return "PlayerArchiveTable TryLoadArchive path: " + _path + " TryUpdateArchive: " + PlayerArchiveTableTrueFalse(success) +
               ", hasArchive: " + PlayerArchiveTableTrueFalse(hasArchive);
    });
    // An archive known to exist that gave no usable content is a failure and blocks saving.
    // Without one this is a first start: the result is false, but loadFailed_ stays unset, so the
    // new table can be saved.
    if (hasArchive && !success) {
        loadFailed_ = true;
        ZBDebug::LogException("PlayerArchiveTable - 从: " + _path + "获取的存档数据为空", nullptr, true);
        ArchiveManager::Instance().CallReadFail();
    }
    return success;
}

void PlayerArchiveTable::SaveArchive() {
    PlayerArchive::LogFunc([&] {
        return "PlayerArchiveTable SaveArchive path: " + _path + ", disposed: " + PlayerArchiveTableTrueFalse(isDisposed_) +
               ", isTransaction: " + PlayerArchiveTableTrueFalse(isTransaction);
    });
    if (isDisposed_ || _path.empty() || isTransaction) return;
    if (loadFailed_) {
        // Writing now would replace the stored archive (and later its ".bak")
        // with what little was loaded.
        ZBDebug::LogError("PlayerArchiveTable SaveArchive refused: the stored archive of " + _path + " failed to load");
        return;
    }
    std::string dir = std::filesystem::path(_path).parent_path().string();
    PlayerArchive::LogFunc([&] { return "PlayerArchiveTable SaveArchive path: " + _path + ", dir: " + dir; });
    std::error_code ec;
    // A bare file name has an empty parent path and needs no directory.
    if (!dir.empty() && !std::filesystem::exists(dir, ec)) {
        PlayerArchive::LogFunc([&] { return "PlayerArchiveTable SaveArchive path: " + _path + ", CreateDir dir: " + dir; });
        ArchiveFileAccess::CreateDirectory(dir);
    }
    // Kept in _bytes so that GetData can return the content of the latest save.
    _bytes = SerializeArchive();
    PlayerArchive::LogFunc([&] { return "PlayerArchiveTable SaveArchive path: " + _path + " writeBytes: True"; });
    ArchiveFileAccess::TryWriteBytes(_path, *_bytes);
}

void PlayerArchiveTable::Dispose() {
    if (isDisposed_) return;
    // Must come first: SaveArchive returns at once when isDisposed_ is set, and after FreeObjects
    // there would be no content left to write.
    SaveArchive();
    FreeObjects();
    isDisposed_ = true;
}

std::string PlayerArchiveTable::ToString() const {
    if (isDisposed_) return {};
    thread_local std::ostringstream out;
    // The stream is reused by later calls on the same thread, so both its text and its state flags
    // are reset; the classic locale keeps digit grouping and decimal commas out of the output.
    out.str(std::string());
    out.clear();
    out.imbue(std::locale::classic());
    for (int32_t p = 0; p < _obj.Length(); ++p) {
        const PlayerArchiveObject& o = _obj[p];
        out << "[" << p << "]" << "\n{" << "\n[s]{";
        // The cast prints a byte as a number; a uint8_t would come out as a character.
        for (int32_t k = 0; k < o._s.Length(); ++k) out << static_cast<int>(o._s[k]) << ",";
        out << "\n}" << "\n[b]{";
        for (int32_t k = 0; k < o._b.Length(); ++k) out << PlayerArchiveTableTrueFalse(o._b[k]) << ",";
        out << "\n}" << "\n[i]{";
        for (int32_t k = 0; k < o._n.Length(); ++k) out << o._n[k] << ",";
        out << "\n}" << "\n[n]{";
        for (int32_t k = 0; k < o._i.Length(); ++k) out << o._i[k] << ",";
        out << "\n}" << "\n[f]{";
        for (int32_t k = 0; k < o._f.Length(); ++k) out << o._f[k] << ",";
        out << "\n}" << "\n}";
    }
    return out.str();
}

}  // namespace storage
