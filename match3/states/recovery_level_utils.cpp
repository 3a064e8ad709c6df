/*
 * Keeps the record of a level attempt on disk and answers questions about a loaded one. Save
 * writes the log as JSON, scrambled and followed by an HMAC tag; IsNeedRecovery reads it back and
 * accepts it only if the tag, the format, the app version and the level all match. The getters
 * then read the loaded log, or an empty one if there is none. One mutex guards the shared state
 * apart from the atomic save tag, and helpers whose name ends in Locked expect the caller to hold
 * it. Events are gathered in memory and appended to a separate file by SaveEvent.
 */
#include "match3/states/recovery_level_utils.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>

#include "engine/atomic_file_writer.h"
#include "engine/damaged_file.h"
#include "engine/file_reader.h"
#include "match3/bridge/match3_log_bridge.h"
#include "runtime/core/xor_encryption.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/sys_config.h"

namespace Core {

namespace {

// The length of an HMAC-SHA256 result, which Tag checks.
constexpr size_t kTagSize = 32;
// In raw bytes; the settings hold the key as 64 hex digits.
constexpr size_t kKeySize = 32;
// 64 MiB, the limit given to the file reader.
constexpr size_t kMaxRecordBytes = 64u << 20;
constexpr int32_t kToolRow = 104, kToolColumn = 105, kToolFirst = 1001, kToolSuperBooster = 5005;

struct RecoveryLevelUtilsState {
    std::mutex lock;  // the record file, the loaded record and its text, the key
    // Atomic because saveTag and setSaveTag use it without the lock.
    std::atomic<bool> saveTag{false};
    bool recordDamaged = false;  // the last check set a damaged record aside
    // Const and shared: a reader copies the pointer under the lock and then reads the log without
    // it, so a log must be replaced, not changed in place.
    std::shared_ptr<const GameOperLog> operLog;
    std::string operLogStr;
    std::string key;  // raw bytes, loaded or made on first use
    // Two event lists; workIndex names the one RecordEvent appends to.
    std::array<std::vector<std::string>, 2> msgs;
    int workIndex = 0;
    RecoveryLevelUtils::EventSender sender;
};

RecoveryLevelUtilsState& recoveryLevelUtilsState() {
    static RecoveryLevelUtilsState s;
    return s;
}

std::string Folder(const std::string& base) { return base + "/data/levelRecord"; }

// Accepts lower-case digits only, as Key writes them. A stored key with upper-case letters counts
// as malformed and is replaced.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Under the lock. The key lives in the settings as hex; a missing or malformed
// one is replaced by a fresh random key (older records then stop verifying).
const std::string& Key() {
    RecoveryLevelUtilsState& s = recoveryLevelUtilsState();
    // Once loaded, the key is kept, so a later change of the setting has no effect until
    // ResetForTests clears it.
    if (!s.key.empty()) return s.key;
    const std::string hex = Prefs::GetString(RecoveryLevelUtils::kKeySetting);
    std::string raw;
    if (hex.size() == kKeySize * 2) {
        for (size_t i = 0; i < kKeySize; ++i) {
            // High digit first: "a3" gives 10 * 16 + 3 = 163.
            const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                raw.clear();
                break;
            }
            raw.push_back(static_cast<char>(hi * 16 + lo));
        }
    }
    // Catches both a wrong length and a bad digit, since the loop empties raw on the latter.
    if (raw.size() != kKeySize) {
        std::array<unsigned char, kKeySize> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            Match3LogBridge::LogError("level record: no random key");
            return s.key;  // stays empty: nothing is written or accepted
        }
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char b : bytes) {
            raw.push_back(static_cast<char>(b));
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
        // Stored and saved before the key is first used, so a record tagged with it can still be
        // verified after a restart.
        Prefs::SetString(RecoveryLevelUtils::kKeySetting, out);
        Prefs::Save();
    }
    s.key = std::move(raw);
    return s.key;
}

// Returns false for a key of the wrong size, which covers the empty key left when no random bytes
// were available.
bool Tag(const std::string& key, const std::string& text, std::array<unsigned char, kTagSize>& out) {
    unsigned int len = 0;
    if (key.size() != kKeySize) return false;
    return HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
                text.size(), out.data(), &len) != nullptr &&
           len == kTagSize;
}

// Encoding and decoding make the same call, so Shift with these arguments has to undo itself.
// isEncrypty must have the same value for both, or the text read back will not match its tag.
void Scramble(std::string& bytes) {
    if (!RecoveryLevelUtils::isEncrypty || bytes.empty()) return;
    std::span<uint8_t> view(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    XOREncryption::Shift(view, 0, static_cast<int32_t>(bytes.size()), 0);
}

// The tag is computed over the plain JSON and appended unscrambled, so 100 bytes of JSON become
// 132. An empty result means the tag could not be made.
std::string EncodeLocked(const std::string& json) {
    std::array<unsigned char, kTagSize> tag{};
    if (!Tag(Key(), json, tag)) return {};
    std::string bytes = json;
    Scramble(bytes);
    bytes.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    return bytes;
}

// Reverses EncodeLocked: cuts off the last 32 bytes, unscrambles the rest and compares tags. json
// is written only on success.
bool DecodeLocked(const std::string& bytes, std::string& json) {
    // Without this check the subtraction below would wrap around for a short file.
    if (bytes.size() < kTagSize) return false;
    std::string text = bytes.substr(0, bytes.size() - kTagSize);
    Scramble(text);
    std::array<unsigned char, kTagSize> tag{};
    if (!Tag(Key(), text, tag)) return false;
    // Takes the same time wherever the first difference lies, unlike memcmp.
    if (CRYPTO_memcmp(tag.data(), bytes.data() + text.size(), kTagSize) != 0) return false;
    json = std::move(text);
    return true;
}

// Under the lock: the verified JSON text of the record file, empty when
// there is none; damage names why a file there is none.
std::string ReadRecordLocked(const std::string& base, std::string& damage) {
    damage.clear();
    std::string bytes;
    const std::string path = RecoveryLevelUtils::RecordPath(base);
    std::error_code ec;
    // A missing file is not damage: damage stays empty, and callers tell the two cases apart by
    // that.
    if (!std::filesystem::exists(path, ec)) return {};
    if (const engine::FileReader::Result read = engine::FileReader::ReadAll(path, bytes, kMaxRecordBytes); !read) {
        damage = "cannot read: " + read.reason;
        return {};
    }
    std::string json;
    if (!DecodeLocked(bytes, json)) {
        damage = "fails its check";
        return {};
    }
    return json;
}

// The returned pointer keeps the log alive even if ClearOperLog runs while the caller still reads
// it.
std::shared_ptr<const GameOperLog> Loaded() {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    return recoveryLevelUtilsState().operLog;
}

// Calls f on the loaded log, or on a default one, so getters need no check for a missing record. f
// runs outside the lock, and its result is returned by value, so nothing handed out refers into a
// log that may be released.
template <class F>
auto Query(F f) {
    auto log = Loaded();
    static const GameOperLog empty;
    return f(log ? *log : empty);
}

}  // namespace

std::string RecoveryLevelUtils::RecordPath(const std::string& baseFolder) { return Folder(baseFolder) + "/record.txt"; }

// The public forms take the lock and pass on to the Locked ones. Code that already holds the lock,
// such as Save, must call the latter, because std::mutex cannot be locked twice by one thread.
std::string RecoveryLevelUtils::Encode(const std::string& json) {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    return EncodeLocked(json);
}

bool RecoveryLevelUtils::Decode(const std::string& bytes, std::string& json) {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    return DecodeLocked(bytes, json);
}

bool RecoveryLevelUtils::Save(const std::string& baseFolder, const GameOperLog& log) {
    RecoveryLevelUtilsState& s = recoveryLevelUtilsState();
    std::lock_guard<std::mutex> g(s.lock);
    // While a loaded record is held, nothing is written, so the file it came from is not
    // overwritten; ClearOperLog lifts this.
    if (!s.saveTag.load() || s.operLog) return false;
    const std::string bytes = EncodeLocked(log.ToJson());
    // A successful encoding has at least the 32 tag bytes, so empty can only mean failure.
    if (bytes.empty()) return false;
    std::error_code ec;
    // The error is not looked at here: without the folder, the write below fails and is logged.
    std::filesystem::create_directories(Folder(baseFolder), ec);
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(RecordPath(baseFolder), bytes, &error)) {
        Match3LogBridge::LogError("level record: " + error);
        return false;
    }
    return true;
}

// Loads the record and tells whether it belongs to this app version and level. Only a true result
// leaves a log for the getters.
bool RecoveryLevelUtils::IsNeedRecovery(const std::string& baseFolder, const std::string& appVersion, int32_t levelId,
                                        int32_t bonusLevel) {
    RecoveryLevelUtilsState& s = recoveryLevelUtilsState();
    std::lock_guard<std::mutex> g(s.lock);
    // Events and the loaded log are dropped first, so no early return leaves an older attempt in
    // place.
    s.msgs[0].clear();
    s.msgs[1].clear();
    s.operLog.reset();
    s.recordDamaged = false;
    std::string damage;
    const std::string json = ReadRecordLocked(baseFolder, damage);
    auto log = std::make_shared<GameOperLog>();
    // Text that passes its tag can still fail to parse, and is then treated like any other damage.
    if (damage.empty() && !json.empty() && !log->FromJson(json)) damage = "not a level record";
    if (!damage.empty()) {
        // Told once: moved aside, it is not found again; the attempt it held is lost.
        engine::DamagedFile::SetAside(RecordPath(baseFolder), "level record", damage,
                                      "the level starts from its first move");
        s.recordDamaged = true;
        return false;
    }
    if (json.empty()) return false;
    // A sound record of another version or level is only declined: the file stays where it is and
    // recordDamaged stays false.
    if (log->version != appVersion || log->levelId != levelId || log->bonusLevel != bonusLevel) return false;
    s.operLog = std::move(log);
    s.operLogStr = json;
    return true;
}

// Loads a log straight from JSON, without a file, a tag or a comparison of version and level. If
// parsing fails, a log loaded earlier is dropped too.
bool RecoveryLevelUtils::TestRecovery(const std::string&, const std::string& json) {
    RecoveryLevelUtilsState& s = recoveryLevelUtilsState();
    std::lock_guard<std::mutex> g(s.lock);
    s.msgs[0].clear();
    s.msgs[1].clear();
    auto log = std::make_shared<GameOperLog>();
    if (!log->FromJson(json)) {
        s.operLog.reset();
        return false;
    }
    s.operLog = std::move(log);
    return true;
}

// Sends the record's text to the event sender, if both exist, and then deletes the files.
void RecoveryLevelUtils::ForceClearRecoveryFile() {
    const std::string base = SysConfig::AppDir();
    std::string json;
    EventSender sender;
    {
        // The lock ends with this block because Delete takes it again, and because the sender,
        // copied here, may then call back into this class.
        std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
        std::string damage;
        json = ReadRecordLocked(base, damage);
        // Damage is only logged, not set aside, as Delete removes the file anyway.
        if (!damage.empty()) Match3LogBridge::LogError("level record: " + RecordPath(base) + " " + damage);
        sender = recoveryLevelUtilsState().sender;
    }
    if (!json.empty() && sender) sender("levelRecord", {{"data", json}});
    Delete(base);
}

// The error-code overloads do not throw, and a missing file is no error.
void RecoveryLevelUtils::DeleteFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
}

// Empties a file that exists but does not create one that does not.
void RecoveryLevelUtils::ClearFileText(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) engine::AtomicFileWriter::WriteFile(path, "");
}

// Removes the record files but only empties the event files. The loaded log is left alone;
// ClearOperLog drops that.
void RecoveryLevelUtils::Delete(const std::string& baseFolder) {
    RecoveryLevelUtilsState& s = recoveryLevelUtilsState();
    std::lock_guard<std::mutex> g(s.lock);
    const std::string folder = Folder(baseFolder);
    DeleteFile(folder + "/record.txt");
    DeleteFile(folder + "/record_compare.txt");
    DeleteFile(folder + "/record_back.txt");
    ClearFileText(folder + "/recordEvent");
    ClearFileText(folder + "/recordEvent_back");
    // From here on Save refuses until setSaveTag(true).
    s.saveTag = false;
    s.operLogStr.clear();
}

// Only adds to memory; the text reaches the disk with the next SaveEvent.
void RecoveryLevelUtils::RecordEvent(const std::string& text) {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    recoveryLevelUtilsState().msgs[static_cast<size_t>(recoveryLevelUtilsState().workIndex)].push_back(text);
}

// Appends the gathered events to the event file, one per line. With none gathered it returns
// before touching the disk.
void RecoveryLevelUtils::SaveEvent(const std::string& baseFolder) {
    std::vector<std::string> taken;
    {
        std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
        auto& list = recoveryLevelUtilsState().msgs[static_cast<size_t>(recoveryLevelUtilsState().workIndex)];
        if (list.empty()) return;
        // The swap empties the list under the lock, and the file is written after it is released,
        // so RecordEvent does not wait for the disk.
        taken.swap(list);
        // Switches between 0 and 1, so new events go to the other list.
        recoveryLevelUtilsState().workIndex = 1 - recoveryLevelUtilsState().workIndex;
    }
    std::error_code ec;
    std::filesystem::create_directories(Folder(baseFolder), ec);
    std::ofstream out(Folder(baseFolder) + "/recordEvent", std::ios::app | std::ios::binary);
    for (const std::string& line : taken) out << line << '\n';
}

std::shared_ptr<const GameOperLog> RecoveryLevelUtils::OperLog() { return Loaded(); }

// Drops only this reference; pointers already given out by OperLog stay valid.
void RecoveryLevelUtils::ClearOperLog() {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    recoveryLevelUtilsState().operLog.reset();
}

std::string RecoveryLevelUtils::operLogStr() {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    return recoveryLevelUtilsState().operLogStr;
}

// Tells about the latest IsNeedRecovery, which resets the flag at its start.
bool RecoveryLevelUtils::RecordDamaged() {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    return recoveryLevelUtilsState().recordDamaged;
}

// A non-null log also makes Save refuse, just like one loaded from the file.
void RecoveryLevelUtils::setOperLog(std::shared_ptr<const GameOperLog> log) {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    recoveryLevelUtilsState().operLog = std::move(log);
}

void RecoveryLevelUtils::setOperLogStr(std::string text) {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    recoveryLevelUtilsState().operLogStr = std::move(text);
}

bool RecoveryLevelUtils::saveTag() { return recoveryLevelUtilsState().saveTag.load(); }
void RecoveryLevelUtils::setSaveTag(bool on) { recoveryLevelUtilsState().saveTag = on; }

// The sender is called by ForceClearRecoveryFile outside the lock.
void RecoveryLevelUtils::SetEventSender(EventSender sender) {
    std::lock_guard<std::mutex> g(recoveryLevelUtilsState().lock);
    recoveryLevelUtilsState().sender = std::move(sender);
}

void RecoveryLevelUtils::ResetForTests() {
    RecoveryLevelUtilsState& s = recoveryLevelUtilsState();
    std::lock_guard<std::mutex> g(s.lock);
    s.saveTag = false;
    s.recordDamaged = false;
    s.operLog.reset();
    s.operLogStr.clear();
    // Forces the next use to read the key from the settings again.
    s.key.clear();
    s.msgs[0].clear();
    s.msgs[1].clear();
    s.workIndex = 0;
    s.sender = nullptr;
}

// Each getter fetches the log anew, so two calls can answer from different logs if it is replaced
// in between. For values that must belong together, take OperLog once and read from that.
int32_t RecoveryLevelUtils::GetLevelId() { return Query([](const GameOperLog& l) { return l.levelId; }); }
int32_t RecoveryLevelUtils::GetBonusLevel() { return Query([](const GameOperLog& l) { return l.bonusLevel; }); }
std::string RecoveryLevelUtils::GetLevelDataGroupPrefix() {
    return Query([](const GameOperLog& l) { return l.levelDataGroupPrefix; });
}
int64_t RecoveryLevelUtils::GetLevelType() { return Query([](const GameOperLog& l) { return l.levelType; }); }
int32_t RecoveryLevelUtils::GetStep() { return Query([](const GameOperLog& l) { return l.step; }); }
int32_t RecoveryLevelUtils::GetSeed() { return Query([](const GameOperLog& l) { return l.seed; }); }
int32_t RecoveryLevelUtils::GetLogicFrameRate() { return Query([](const GameOperLog& l) { return l.logicFrameRate; }); }
bool RecoveryLevelUtils::GetIsNewMatch() { return Query([](const GameOperLog& l) { return l.isNewMatch; }); }
std::string RecoveryLevelUtils::GetSuperPinwheelType() {
    return Query([](const GameOperLog& l) { return l.superPinwheelType; });
}
std::string RecoveryLevelUtils::GetViewLods() { return Query([](const GameOperLog& l) { return l.viewLods; }); }
int32_t RecoveryLevelUtils::GetMaxInfiniteStepLevel() {
    return Query([](const GameOperLog& l) { return l.maxInfiniteStepLevel; });
}
std::string RecoveryLevelUtils::GetActivitySymbol() { return Query([](const GameOperLog& l) { return l.activitySymbol; }); }
int32_t RecoveryLevelUtils::GetFailCount() { return Query([](const GameOperLog& l) { return l.failCount; }); }
// Has no field of its own: any bonus level other than 0 counts.
bool RecoveryLevelUtils::GetIsMaster() { return Query([](const GameOperLog& l) { return l.bonusLevel != 0; }); }
// Returns a copy of the whole list, as the other command getters do; keep the result rather than
// calling this in a loop.
std::vector<RobotPlayerCmd> RecoveryLevelUtils::GetPlayerCmds() { return Query([](const GameOperLog& l) { return l.logs; }); }
std::vector<RobotAddToolCmd> RecoveryLevelUtils::GetAddToolCmds() {
    return Query([](const GameOperLog& l) { return l.tools; });
}
std::vector<RobotFailBackCmd> RecoveryLevelUtils::GetFailBackCmds() {
    return Query([](const GameOperLog& l) { return l.failBacks; });
}
std::vector<RobotDDACmd> RecoveryLevelUtils::GetDDACmds() { return Query([](const GameOperLog& l) { return l.dda; }); }
std::vector<RobotAddStepCmd> RecoveryLevelUtils::GetAddStepCmds() {
    return Query([](const GameOperLog& l) { return l.addSteps; });
}
std::vector<RobotPauseToolStateCmd> RecoveryLevelUtils::GetRobotGuidePauseToolStateCmds() {
    return Query([](const GameOperLog& l) { return l.guidePauseTools; });
}
int32_t RecoveryLevelUtils::GetFailBackCount() {
    return Query([](const GameOperLog& l) { return static_cast<int32_t>(l.failBacks.size()); });
}

bool RecoveryLevelUtils::IsBooster() {
    return Query([](const GameOperLog& l) {
        for (const auto& t : l.tools)
            if (t.toolType == kToolSuperBooster) return true;
        return false;
    });
}

// Maps each index to one tool. For index 2 with type 104 and then 105, the second finds the first
// and changes its type to 1001, keeping the first one's addStep and isUnlimited. Order matters: a
// later tool of any other type replaces the entry.
std::map<int32_t, RecoveryLevelUtils::BeforehandTool> RecoveryLevelUtils::BeforehandProp2Tool() {
    return Query([](const GameOperLog& l) {
        std::map<int32_t, BeforehandTool> out;
        for (const auto& t : l.tools) {
            auto it = out.find(t.index);
            if ((t.toolType == kToolRow || t.toolType == kToolColumn) && it != out.end()) {
                it->second.type = kToolFirst;  // a row and a column booster at one index make the first kind
            } else {
                out[t.index] = BeforehandTool{t.toolType, t.addStep, t.isUnlimited};
            }
        }
        return out;
    });
}

// True only without any fail-back and without a step added as AD; other added steps do not count
// against it.
bool RecoveryLevelUtils::IsPure() {
    return Query([](const GameOperLog& l) {
        for (const auto& a : l.addSteps)
            if (a.value1 == static_cast<int32_t>(AddStepEnum::AD)) return false;
        return l.failBacks.empty();
    });
}

// Sums in 64 bits and narrows once at the end. The amount is value2 in added steps but value1 in
// fail-backs: added steps of 3 and 2 with a fail-back of 5 give 10.
int32_t RecoveryLevelUtils::GetAddSteps() {
    return Query([](const GameOperLog& l) {
        int64_t n = 0;
        for (const auto& a : l.addSteps) n += a.value2;
        for (const auto& f : l.failBacks) n += f.value1;
        return static_cast<int32_t>(n);
    });
}

// The part of GetAddSteps that comes from AD entries and from fail-backs whose value3 is 2.
int32_t RecoveryLevelUtils::GetAdAddSteps() {
    return Query([](const GameOperLog& l) {
        int64_t n = 0;
        for (const auto& a : l.addSteps)
            if (a.value1 == static_cast<int32_t>(AddStepEnum::AD)) n += a.value2;
        for (const auto& f : l.failBacks)
            if (f.value3 == 2) n += f.value1;
        return static_cast<int32_t>(n);
    });
}

// Takes the first match and does not sum: matching fail-backs of 5 and 3 give 5.
int32_t RecoveryLevelUtils::GetFailAddAdSteps() {
    return Query([](const GameOperLog& l) {
        for (const auto& f : l.failBacks)
            if (f.value3 == 4) return f.value1;
        return 0;
    });
}

// Counts fail-backs, not the steps they gave.
int32_t RecoveryLevelUtils::GetUseAddFiveProp() {
    return Query([](const GameOperLog& l) {
        int32_t n = 0;
        for (const auto& f : l.failBacks) n += f.value3 == 1 ? 1 : 0;
        return n;
    });
}

// Counts the same fail-backs whose steps GetAdAddSteps includes.
int32_t RecoveryLevelUtils::GetAddFiveNum() {
    return Query([](const GameOperLog& l) {
        int32_t n = 0;
        for (const auto& f : l.failBacks) n += f.value3 == 2 ? 1 : 0;
        return n;
    });
}

}  // namespace Core
