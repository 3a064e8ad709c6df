/*
 * Times loading steps: each stream owns a clock that can pause, and each recorded moment keeps the
 * milliseconds that clock has reached. The manager looks up the number's description in a table,
 * fills in the arguments and passes it to the stream; the costs leave as log lines, a text file or
 * a "loading" event. A stream must be begun before its moments count, and beginning one loads the
 * table if needed. The mutex is not recursive, so InitLocked, DesLocked, EndLocked and Find expect
 * the caller to hold it and must not call the public locking methods.
 */
#include "services/stopwatch/process_stream_watch_manager.h"

#include "services/files/account_manager.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "data/storage/archive_data_manager.h"
#include "match3/scene/game_scene.h"
#include "runtime/core/config.h"
#include "runtime/logging/string_format.h"
#include "services/analytics/data_collect_manager.h"
#include "services/files/file_manager.h"
#include "services/lua/lua_manager.h"

namespace {

// The steady clock never goes back when the system time is changed. Its starting point is
// arbitrary, so only differences between two readings mean anything.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The generator is shared and has no lock of its own; the one caller, InitLocked, runs with the
// manager's mutex held.
std::string NewUuid() {
    static std::mt19937_64 gen{std::random_device{}()};
    uint64_t hi = gen(), lo = gen();
    // These bits open the third group: abcd there becomes 4bcd.
    hi = (hi & ~0xF000ull) | 0x4000ull;                      // version 4
    // Only the top two bits of the fourth group are fixed, so it starts with 8, 9, a or b: f123
    // becomes b123.
    lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48);      // variant 1
    // 36 characters and the closing zero.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return buf;
}

void EngineLog(engine::LogType type, std::string_view text) { engine::LogConsole::Write(type, text); }

void AppendInt(std::string& out, int64_t v) {
    // The longest int64_t takes 20 characters with its sign, so the conversion always fits.
    // to_chars writes no closing zero, hence the append up to r.ptr.
    char num[24];
    auto r = std::to_chars(num, num + sizeof num, v);
    out.append(num, r.ptr);
}

}  // namespace

namespace Analysis {

ProcessStreamWatch::ProcessStreamWatch(int32_t streamId, std::string des, Clock clock)
    : streamId_(streamId), des_(std::move(des)), clock_(std::move(clock)) {
    moments_.reserve(16);
    firsts_.reserve(16);
}

// Time banked by earlier Stops plus the stretch since the last Start. With 250 banked, a Start at
// 360 and a reading at 400, the result is 290.
int64_t ProcessStreamWatch::Elapsed() const { return elapsed_ + (running_ ? clock_() - startedAt_ : 0); }

void ProcessStreamWatch::Stop() {
    // Elapsed looks at running_, so the time must be banked before the flag is cleared; the other
    // way round the current stretch would be lost.
    elapsed_ = Elapsed();
    running_ = false;
}

void ProcessStreamWatch::Start() {
    startedAt_ = clock_();
    running_ = true;
}

void ProcessStreamWatch::Watch(int32_t momentId, std::string des, std::vector<std::string> args) {
    // On a new stream nothing is running yet, so the first moment costs 0 and the clock starts
    // behind it. If that happens at 100 and the next moment comes at 350, the next one costs 250.
    Stop();
    moments_.push_back(WatchMoment{momentId, std::move(des), elapsed_, std::move(args)});
    bool seen = false;
    // A repeated number is added to moments_ again but keeps its first cost in firsts_, which is
    // what GetCost reads.
    for (const auto& f : firsts_) seen |= f.first == momentId;
    if (!seen) firsts_.emplace_back(momentId, elapsed_);
    Start();
}

// Leaves moments_ and firsts_ alone but does touch the clock: on a stream without moments, the
// closing Start sets it running.
std::string ProcessStreamWatch::GetWatchString(int32_t momentId, const std::string& des) {
    Stop();
    std::string out;
    AppendInt(out, momentId);
    out += '|';
    out += des;
    out += '|';
    AppendInt(out, elapsed_);
    Start();
    return out;
}

// Each recorded number has an entry in firsts_, so a missing entry means there are no moments to
// remove either. The clock is not set back: the next moment with this number becomes its first, at
// the cost reached by then.
void ProcessStreamWatch::ClearData(int32_t momentId) {
    auto f = std::find_if(firsts_.begin(), firsts_.end(), [&](const auto& p) { return p.first == momentId; });
    if (f == firsts_.end()) return;
    firsts_.erase(f);
    std::erase_if(moments_, [&](const WatchMoment& m) { return m.id == momentId; });
}

int64_t ProcessStreamWatch::GetCost(int32_t id) const {
    for (const auto& f : firsts_)
        if (f.first == id) return f.second;
    return -1;
}

int64_t ProcessStreamWatch::GetRangeCost(int32_t id1, int32_t id2, bool canBeNegative) const {
    int64_t a = GetCost(id1), b = GetCost(id2);
    // A missing moment is reported as -1, and without canBeNegative no real difference can be
    // mistaken for it. With costs 900 and 400 the result is -500, or 500 as an absolute value.
    if (a < 0 || b < 0) return -1;
    return canBeNegative ? b - a : std::llabs(b - a);
}

// One header line, one line for each moment including repeats, and an end line without a line
// break, as in "3|a", "7|b|250", "3|END". The arguments show only where the description took them
// in.
std::string ProcessStreamWatch::ToString() const {
    std::string out;
    AppendInt(out, streamId_);
    out += '|';
    out += des_;
    out += '\n';
    for (const WatchMoment& m : moments_) {
        AppendInt(out, m.id);
        out += '|';
        out += m.des;
        out += '|';
        AppendInt(out, m.cost);
        out += '\n';
    }
    AppendInt(out, streamId_);
    out += "|END";
    return out;
}

void ProcessStreamWatch::Dispose() {
    moments_.clear();
    firsts_.clear();
    running_ = false;
    elapsed_ = 0;
}

}  // namespace Analysis

ProcessStreamWatchManager* ProcessStreamWatchManager::Instance() {
    static ProcessStreamWatchManager instance;
    return &instance;
}

// The hooks capture nothing and fetch the instance at each call. The database hook drops the
// result of Watch, so its moments simply go unrecorded while stream 1 is not running.
void ProcessStreamWatchManager::InstallSceneHook() {
    Core::GameScene::processStreamWatch = [](int32_t stream, int32_t moment, const std::vector<std::string>& texts) {
        return Instance()->Watch(stream, moment, texts);
    };
    ArchiveSQL::ArchiveDataManager::watchLoading = [](const std::string& text) { Instance()->Watch(1, 1008, {text}); };
}

std::string ProcessStreamWatchManager::Fill(const std::string& des, const std::vector<std::string>& args, bool warn) {
    if (des.empty()) return des;
    std::vector<Global::FormatArg> fa(args.begin(), args.end());
    // A description that does not match its arguments must not stop loading, so the exception ends
    // here and the raw text is used.
    try {
        return Global::StringFormat::Format(des, fa);
    } catch (const std::exception& e) {
        if (warn) EngineLog(engine::LogType::Warning, std::string("Watch => ") + e.what() + "->");
        return des;
    }
}

void ProcessStreamWatchManager::Init() {
    std::lock_guard lock(mutex_);
    InitLocked();
}

void ProcessStreamWatchManager::InitLocked() {
    // A loaded table stays until Close or ResetForTests, so repeated calls cost nothing. The table
    // source runs with the mutex held and must not call back into the manager.
    if (!isValid_ || table_) return;
    std::optional<std::string> bytes = tableSource_ ? tableSource_() : engine::Resources::LoadText("ProcessStreamWatch");
    if (!bytes || bytes->empty()) {
        // Switching off here also spares later calls another attempt; only after isValid(true) is
        // the table tried again.
        isValid_ = false;
        return;
    }
    if (!config::FlatBufferVerifier::Verify<ProcessStreamWatchTables::ProcessStreamWatchTable>(
            reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), nullptr, {})) {
        EngineLog(engine::LogType::Warning, "ProcessStreamWatch: the description table does not verify");
        isValid_ = false;
        return;
    }
    // The table is a view into bytes_, so the bytes move to their final place before the root is
    // taken, and bytes_ must not change while table_ is in use.
    bytes_ = std::move(*bytes);
    table_ = ProcessStreamWatchTables::GetProcessStreamWatchTable(bytes_.data());
    rowIndex_.clear();
    if (const auto* data = table_->Data()) {
        // try_emplace keeps the first row when an Id occurs twice.
        for (uint32_t i = 0; i < data->size(); ++i)
            if (const auto* row = data->Get(i)) rowIndex_.try_emplace(row->Id(), i);
    }
    loadId_ = NewUuid();
}

// An empty result covers every reason not to log: manager or logging off, no table, unknown
// number, row switched off or no text. Callers check needLog_ first, so that with logging off an
// empty description does not block them.
std::string ProcessStreamWatchManager::DesLocked(int32_t id) const {
    if (!isValid_ || !needLog_ || !table_) return {};
    auto it = rowIndex_.find(id);
    if (it == rowIndex_.end()) return {};
    const auto* row = table_->Data()->Get(it->second);
    if (row->UnActived() > 0 || row->Des() == nullptr) return {};
    return row->Des()->str();
}

// Does not load the table, so the answer is empty until Init or BeginStreamWatch has done so.
std::string ProcessStreamWatchManager::GetDes(int32_t id) {
    std::lock_guard lock(mutex_);
    return DesLocked(id);
}

Analysis::ProcessStreamWatch* ProcessStreamWatchManager::Find(int32_t streamId) {
    auto it = streams_.find(streamId);
    return it == streams_.end() ? nullptr : it->second.get();
}

void ProcessStreamWatchManager::BeginStreamWatch(int32_t streamId, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return;
    InitLocked();
    // InitLocked may just have switched the manager off, hence the second check. A stream already
    // running keeps its moments and clock.
    if (!isValid_ || Find(streamId)) return;
    std::string des;
    if (needLog_) {
        des = DesLocked(streamId);
        if (des.empty()) return;
        des = Fill(des, args, false);
    }
    // The stream takes its own copy of the clock, so a later SetClock reaches only streams begun
    // after it.
    auto clock = clock_ ? clock_ : std::function<int64_t()>(SteadyMs);
    streams_.emplace(streamId, std::make_unique<Analysis::ProcessStreamWatch>(streamId, std::move(des), clock));
}

bool ProcessStreamWatchManager::Watch(int32_t streamId, int32_t momentId, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return false;
    Analysis::ProcessStreamWatch* stream = Find(streamId);
    if (!stream) return false;
    std::string des;
    if (needLog_) {
        des = DesLocked(momentId);
        // The stream runs but this moment has no active description: nothing is recorded, yet the
        // answer is true, as false is kept for a manager that is off or a stream that is not
        // running.
        if (des.empty()) return true;
        des = Fill(des, args, true);
    }
    stream->Watch(momentId, std::move(des), std::move(args));
    // The moment was just added, so back() exists and is this one. logLine_ is a member to reuse
    // its buffer, which the held mutex allows.
    const WatchMoment& m = stream->moments().back();
    logLine_.assign("Watch => ID: ");
    AppendInt(logLine_, m.id);
    logLine_ += ", DES: ";
    logLine_ += m.des;
    logLine_ += ",Cost:";
    AppendInt(logLine_, m.cost);
    EngineLog(engine::LogType::Log, logLine_);
    return true;
}

std::string ProcessStreamWatchManager::GetWatchString(int32_t streamId, int32_t momentId,
                                                      std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return {};
    Analysis::ProcessStreamWatch* stream = Find(streamId);
    if (!stream) return {};
    std::string des;
    if (needLog_) {
        des = DesLocked(momentId);
        if (des.empty()) return {};
        des = Fill(des, args, true);
    }
    return stream->GetWatchString(momentId, des);
}

bool ProcessStreamWatchManager::ClearData(int32_t streamId, int32_t momentId) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return false;
    Analysis::ProcessStreamWatch* stream = Find(streamId);
    if (!stream) return false;
    stream->ClearData(momentId);
    return true;
}

std::string ProcessStreamWatchManager::GetWatchLog(int32_t streamId) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return {};
    Analysis::ProcessStreamWatch* stream = Find(streamId);
    return stream ? stream->ToString() : std::string();
}

// Takes no lock, because EndLocked calls it with the mutex already held.
std::string ProcessStreamWatchManager::RecordPath(int32_t streamId) const {
    std::string folder = accountFolder_ ? accountFolder_() : AccountManager::UserDataPath();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The general date and time form of the invariant culture, with "/", " " and ":" as "_".
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m_%d_%Y_%H_%M_%S", &local);
    return folder + "/ProcessStreamWatch/psw_" + std::to_string(streamId) + "_" + stamp;
}

void ProcessStreamWatchManager::EndLocked(int32_t streamId, bool needSave) {
    auto it = streams_.find(streamId);
    if (it == streams_.end()) return;
    // With logging off nothing is written, even when a save is asked for. The text must be made
    // before Dispose empties the moments.
    if (needSave && needLog_) {
        std::string path = RecordPath(streamId);
        EngineLog(engine::LogType::Log, path);
        FileManager::WriteText(path, it->second->ToString(), false);
    }
    it->second->Dispose();
    streams_.erase(it);
}

void ProcessStreamWatchManager::EndStreamWatch(int32_t streamId, bool needSave) {
    std::lock_guard lock(mutex_);
    if (isValid_) EndLocked(streamId, needSave);
}

void ProcessStreamWatchManager::RemoveStreamWatch(int32_t streamId, bool removeStreamId) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return;
    EndLocked(streamId, false);
    // Without its index entry the number has no description, so with logging on the stream cannot
    // begin again until the table is loaded anew.
    if (removeStreamId) rowIndex_.erase(streamId);
}

int64_t ProcessStreamWatchManager::Cost(int32_t streamId, int32_t momentId1, int32_t momentId2, bool canBeNegative) {
    std::lock_guard lock(mutex_);
    if (!isValid_) return -1;
    Analysis::ProcessStreamWatch* stream = Find(streamId);
    return stream ? stream->GetRangeCost(momentId1, momentId2, canBeNegative) : -1;
}

// Ends the streams without saving but keeps the table, the load id and the on state, so new
// streams can begin at once.
void ProcessStreamWatchManager::Clear() {
    std::lock_guard lock(mutex_);
    for (auto& [id, s] : streams_) s->Dispose();
    streams_.clear();
}

void ProcessStreamWatchManager::Close() {
    std::lock_guard lock(mutex_);
    isValid_ = false;
    for (auto& [id, s] : streams_) s->Dispose();
    streams_.clear();
    // table_ points into bytes_, so it is cleared before the bytes go.
    table_ = nullptr;
    bytes_.clear();
    bytes_.shrink_to_fit();
}

void ProcessStreamWatchManager::RecordWatchCostTime(int32_t streamId, int32_t momentId1, int32_t momentId2,
                                                    const std::string& type, bool ignoreUserId,
                                                    std::vector<std::string> args) {
    // This method must not hold the mutex itself, since Cost and loadId each take it. Asking for
    // the absolute difference means -1 can only stand for a missing moment, stream or manager.
    int64_t cost = Cost(streamId, momentId1, momentId2, false);
    if (cost == -1) {
        EngineLog(engine::LogType::Warning, "RecordWatchCostTime " + type + "[" + std::to_string(momentId1) + " - " +
                                                std::to_string(momentId2) + "] missing");
        return;
    }
    char num[32];
    // to_chars gives the shortest text that reads back to the same float, with a point in any
    // locale: 1234 ms becomes "1.234" and 2000 ms becomes "2".
    auto r = std::to_chars(num, num + sizeof num, static_cast<float>(cost) / 1000.0f);
    const std::string seconds(num, r.ptr);
    DataCollectManager::Record fields = DataCollectManager::Record::object();
    fields["loading_type"] = type;
    fields["time_period"] = seconds;
    fields["load_id"] = loadId();
    if (type == "prog_start") {
        std::function<std::vector<std::string>()> source;
        {
            std::lock_guard lock(mutex_);
            // The callback is copied under the lock and run outside it, so it may itself use the
            // manager.
            source = serverAddresses_;
        }
        std::vector<std::string> addresses;
        if (source) {
            addresses = source();
        } else if (auto* lua = LuaManager::Instance(); lua && lua->getGameServerAddress) {
            addresses = lua->getGameServerAddress();
        }
        if (!addresses.empty()) {
            int index = engine::PlayerPrefs::GetInt("serverIdLocal", 0);
            // A negative stored index counts as the first address.
            size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), addresses.size() - 1);
            fields["addressable"] = addresses[i];
        }
        fields["version"] = Config::Version();
    }
    // args are name and value pairs, and a name left without a value is dropped: {"a", "1", "b"}
    // sets only "a". Coming last, a pair replaces a field of the same name set above.
    for (size_t i = 0; i + 1 < args.size(); i += 2) fields[args[i]] = args[i + 1];
    EngineLog(engine::LogType::Log, "RecordWatchCostTime " + type + " = " + seconds + ",load_id = " + loadId());
    if (auto* dc = DataCollectManager::Instance()) dc->SendTidyEvent("loading", fields, ignoreUserId, false);
}

bool ProcessStreamWatchManager::isValid() const {
    std::lock_guard lock(mutex_);
    return isValid_;
}
// Switching off keeps the streams and their clocks, so time spent off still counts in the next
// moment. Switching on does not load the table; Init or the next BeginStreamWatch does.
void ProcessStreamWatchManager::isValid(bool on) {
    std::lock_guard lock(mutex_);
    isValid_ = on;
}
bool ProcessStreamWatchManager::needLog() const {
    std::lock_guard lock(mutex_);
    return needLog_;
}
// With logging off, streams and moments need no description and are recorded with an empty one.
void ProcessStreamWatchManager::needLog(bool on) {
    std::lock_guard lock(mutex_);
    needLog_ = on;
}
std::string ProcessStreamWatchManager::loadId() const {
    std::lock_guard lock(mutex_);
    return loadId_;
}

// Looks only at the streams, so it can be true while the manager is switched off.
bool ProcessStreamWatchManager::IsRunning(int32_t streamId) const {
    std::lock_guard lock(mutex_);
    return streams_.count(streamId) > 0;
}

// Returns copies, so the caller can read them without the lock while recording goes on.
std::vector<ProcessStreamWatchManager::Moment> ProcessStreamWatchManager::Moments() const {
    std::lock_guard lock(mutex_);
    std::vector<Moment> out;
    for (const auto& [id, s] : streams_)
        for (const WatchMoment& m : s->moments()) out.push_back(Moment{id, m.id, m.args, m.des, m.cost});
    return out;
}

// Has no effect on a table already loaded; the source is asked at the next load.
void ProcessStreamWatchManager::SetTableSource(std::function<std::optional<std::string>()> source) {
    std::lock_guard lock(mutex_);
    tableSource_ = std::move(source);
}
void ProcessStreamWatchManager::SetClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(nowMs);
}
void ProcessStreamWatchManager::SetAccountFolder(std::function<std::string()> folder) {
    std::lock_guard lock(mutex_);
    accountFolder_ = std::move(folder);
}
void ProcessStreamWatchManager::SetServerAddresses(std::function<std::vector<std::string>()> addresses) {
    std::lock_guard lock(mutex_);
    serverAddresses_ = std::move(addresses);
}

std::string ProcessStreamWatchManager::BuildTable(const std::vector<Row>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<ProcessStreamWatchTables::ProcessStreamWatch>> offsets;
    // A FlatBuffers string must be finished before the table that refers to it is started;
    // creating it as an argument ensures that.
    for (const Row& r : rows)
        offsets.push_back(ProcessStreamWatchTables::CreateProcessStreamWatch(b, r.Id, b.CreateString(r.Des), r.UnActived));
    b.Finish(ProcessStreamWatchTables::CreateProcessStreamWatchTable(b, b.CreateVector(offsets)));
    // The size is given because the bytes contain zeros, and the copy outlives the builder.
    return std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize());
}

// Puts back the default seams and state, but the hooks set by InstallSceneHook stay in place.
void ProcessStreamWatchManager::ResetForTests() {
    std::lock_guard lock(mutex_);
    isValid_ = true;
    needLog_ = true;
    streams_.clear();
    table_ = nullptr;
    bytes_.clear();
    rowIndex_.clear();
    loadId_.clear();
    tableSource_ = nullptr;
    clock_ = nullptr;
    accountFolder_ = nullptr;
    serverAddresses_ = nullptr;
}
