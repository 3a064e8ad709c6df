/*
 * Keeps the preferences in one mutex-guarded map, filled from the file on first use. Operations on
 * keys go through Loaded, which takes the lock, follows a change of folder and reads the file when
 * needed. Changes only set a dirty flag; SaveLocked writes the whole map and clears the flag once
 * the write has succeeded. Loading is all or nothing: one bad entry discards the rest.
 */
#include "engine/player_prefs.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/damaged_file.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"

namespace engine {
namespace {

// File layout, little-endian:
//   "TPRF" | u32 version | u32 count | count entries | u32 CRC-32 of all before
//   entry: u8 type | u32 key length | key | value
//   value: int32 (type 1), float bits (type 2), u32 length + bytes (type 3)
constexpr char kMagic[4] = {'T', 'P', 'R', 'F'};
// Parse accepts only this number, so after raising it, existing files are set aside as damaged
// unless Parse also learns to read them.
constexpr uint32_t kVersion = 1;
// These numbers are stored in the file as the type byte, so changing one makes existing files read
// wrongly.
enum : uint8_t { kInt = 1, kFloat = 2, kString = 3 };

using Value = std::variant<int32_t, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// The mutex guards all the other fields. loadedFolder is where the values came from and where they
// are saved; explicitFolder is what SetFolder asked for, empty for the default. dirty means the
// values hold changes not yet written.
struct Store {
    std::mutex mutex;
    Values values;
    bool loaded = false;
    bool dirty = false;
    std::string loadedFolder;
    std::string explicitFolder;
};

Store& S() {
    static Store s;
    return s;
}

// Worked out anew on each call, so a changed data root shows up here and makes Loaded switch
// files.
std::string CurrentFolder(const Store& s) {
    return s.explicitFolder.empty() ? Application::dataRoot() + "/prefs" : s.explicitFolder;
}

std::string FileIn(const std::string& folder) { return folder + "/" + PlayerPrefs::kFileName; }

// Lowest byte first whatever the host's own order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One int under the key "a" takes 26 bytes: 12 of header, 1 + 4 + 1 + 4 for the entry and 4 of
// checksum.
std::string Serialize(const Values& values) {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        // The index follows the order of the alternatives in Value, so reordering them would write
        // the wrong type byte.
        out.push_back(static_cast<char>(value.index() == 0 ? kInt : value.index() == 1 ? kFloat : kString));
        PutU32(out, static_cast<uint32_t>(key.size()));
        out += key;
        if (auto* i = std::get_if<int32_t>(&value)) {
            PutU32(out, static_cast<uint32_t>(*i));
        } else if (auto* f = std::get_if<float>(&value)) {
            uint32_t bits;
            // Copies the exact bits, so NaN survives as well.
            std::memcpy(&bits, f, sizeof bits);
            PutU32(out, bits);
        } else {
            const auto& str = std::get<std::string>(value);
            PutU32(out, static_cast<uint32_t>(str.size()));
            out += str;
        }
    }
    uint32_t crc = static_cast<uint32_t>(crc32_z(0L, reinterpret_cast<const Bytef*>(out.data()), out.size()));
    PutU32(out, crc);
    return out;
}

// Reads forward up to end, which Parse sets just before the checksum. A read that does not fit
// returns false and leaves the position alone. The position never passes the end, so the unsigned
// subtraction cannot wrap. The data is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const std::string& data, size_t end) : data_(data), end_(end) {}
    bool U32(uint32_t& v) {
        if (end_ - pos_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool U8(uint8_t& v) {
        if (end_ - pos_ < 1) return false;
        v = static_cast<uint8_t>(data_[pos_++]);
        return true;
    }
    bool Bytes(uint32_t n, std::string& out) {
        // Checked by subtraction, as pos_ + n could overflow with a 32-bit size_t. A huge length
        // in the file is refused before any memory is taken for it.
        if (end_ - pos_ < n) return false;
        out.assign(data_, pos_, n);
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == end_; }

private:
    const std::string& data_;
    size_t end_;
    size_t pos_ = 0;
};

// Empty optional with a reason when the bytes are not a whole, intact file.
std::optional<Values> Parse(const std::string& data, std::string& reason) {
    // 16 bytes is a file with no entries: 12 of header and 4 of checksum. The test also keeps the
    // subtraction below from wrapping.
    if (data.size() < 16 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        reason = "not a preferences file";
        return std::nullopt;
    }
    size_t body = data.size() - 4;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(static_cast<unsigned char>(data[body + i])) << (8 * i);
    uint32_t actual = static_cast<uint32_t>(crc32_z(0L, reinterpret_cast<const Bytef*>(data.data()), body));
    if (stored != actual) {
        reason = "checksum mismatch";
        return std::nullopt;
    }
    Reader r(data, body);
    std::string magic;
    uint32_t version = 0, count = 0;
    // Already compared above; read only to step past it.
    r.Bytes(4, magic);
    if (!r.U32(version) || version != kVersion) {
        reason = "unknown version";
        return std::nullopt;
    }
    if (!r.U32(count)) {
        reason = "truncated";
        return std::nullopt;
    }
    Values values;
    // The count is not used to reserve memory, so an absurd one simply fails at the first entry
    // that is not there.
    for (uint32_t n = 0; n < count; ++n) {
        uint8_t type = 0;
        uint32_t keyLen = 0, raw = 0;
        std::string key;
        // raw is the value itself for an int or float but the length of the text for a string, so
        // all three types share this read.
        if (!r.U8(type) || !r.U32(keyLen) || !r.Bytes(keyLen, key) || !r.U32(raw)) {
            reason = "truncated entry";
            return std::nullopt;
        }
        if (type == kInt) {
            values[key] = static_cast<int32_t>(raw);
        } else if (type == kFloat) {
            float f;
            std::memcpy(&f, &raw, sizeof f);
            values[key] = f;
        } else if (type == kString) {
            std::string str;
            if (!r.Bytes(raw, str)) {
                reason = "truncated text";
                return std::nullopt;
            }
            values[key] = std::move(str);
        } else {
            reason = "unknown value type";
            return std::nullopt;
        }
    }
    // Leftover bytes mean that the count and the entries disagree.
    if (!r.AtEnd()) {
        reason = "trailing bytes";
        return std::nullopt;
    }
    return values;
}

Values LoadFrom(const std::string& folder) {
    std::string path = FileIn(folder);
    std::string data;
    std::string reason;
    FileReader::Result read = FileReader::ReadAll(path, data);
    // Returns before SetAside, so a first start logs no damage.
    if (read.missing) return {};
    if (read) {
        auto values = Parse(data, reason);
        if (values) return std::move(*values);
    } else {
        reason = "cannot read: " + read.reason;
    }
    DamagedFile::SetAside(path, "PlayerPrefs", reason, "starting empty");
    return {};
}

bool WriteAtomically(const std::string& folder, const std::string& data) {
    std::error_code ec;
    // The result is not checked here: without the folder the write below fails and reports it.
    std::filesystem::create_directories(folder, ec);
    std::string path = FileIn(folder);
    std::string error;
    AtomicFileWriter::Options options;
    // Only the owner may read or write the file.
    options.mode = 0600;
    if (AtomicFileWriter::WriteFile(path, data, &error, options)) return true;
    LogConsole::Write(LogType::Error, "PlayerPrefs: cannot save " + path + " (" + error + ")");
    return false;
}

// Call with the mutex held. With nothing loaded or nothing changed it succeeds without touching
// the disk. After a failed write dirty stays set, so the next call tries again.
bool SaveLocked(Store& s) {
    if (!s.loaded || !s.dirty) return true;
    // Uses loadedFolder rather than the current folder, because Loaded calls this when the two
    // already differ.
    if (!WriteAtomically(s.loadedFolder, Serialize(s.values))) return false;
    s.dirty = false;
    return true;
}

// Hands the lock to the caller; the returned reference may be used only while that lock is held.
Store& Loaded(std::unique_lock<std::mutex>& lock) {
    Store& s = S();
    lock = std::unique_lock<std::mutex>(s.mutex);
    std::string folder = CurrentFolder(s);
    if (s.loaded && s.loadedFolder != folder) {
        SaveLocked(s);
        s.loaded = false;
    }
    if (!s.loaded) {
        s.values = LoadFrom(folder);
        s.loadedFolder = folder;
        s.loaded = true;
        s.dirty = false;
    }
    return s;
}

// There is no conversion between types: a stored int 3 read as a float gives def.
template <class T>
T Get(std::string_view key, T def) {
    std::unique_lock<std::mutex> lock;
    Store& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

void Set(std::string_view key, Value v) {
    std::unique_lock<std::mutex> lock;
    Store& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(v));
    } else {
        // An equal value leaves dirty alone, which spares a write. NaN is not equal to itself, so
        // setting it again does mark a change.
        if (it->second == v) return;
        it->second = std::move(v);
    }
    s.dirty = true;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Set(key, value); }
int32_t PlayerPrefs::GetInt(std::string_view key, int32_t def) { return Get<int32_t>(key, def); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float def) { return Get<float>(key, def); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, std::string(def));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    return Loaded(lock).values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    Store& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    std::unique_lock<std::mutex> lock;
    Store& s = Loaded(lock);
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    std::unique_lock<std::mutex> lock;
    return SaveLocked(Loaded(lock));
}

std::string PlayerPrefs::folder() {
    // Locks directly instead of through Loaded, so asking for the folder reads no file.
    std::lock_guard<std::mutex> lock(S().mutex);
    return CurrentFolder(S());
}

void PlayerPrefs::SetFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::lock_guard<std::mutex> lock(S().mutex);
    Store& s = S();
    // Must come before loaded is cleared, since SaveLocked does nothing for a store that is not
    // loaded.
    if (s.loaded) SaveLocked(s);
    s.loaded = false;
    s.explicitFolder = std::move(folder);
}

std::string PlayerPrefs::filePath() { return FileIn(folder()); }

void PlayerPrefs::Reload() {
    std::lock_guard<std::mutex> lock(S().mutex);
    Store& s = S();
    s.loaded = false;
    s.dirty = false;
    s.values.clear();
}

}  // namespace engine
