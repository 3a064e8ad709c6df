/*
 * Collects download actions and failed file names in a DLCRecorder and mirrors the whole record to
 * one file. The Add methods and Upload change the object, then pass it through ToJson and Base64
 * to Save; Load runs the same path backwards through FromFileText. The file path, clock and save
 * counters are shared by all records behind one mutex. The lists inside a record have no lock, so
 * a single record must not be changed from two threads at once.
 */
#include "content/modules/dlc_recorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "content/modules/ab_dlc_item.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/base64.h"

namespace AssetBundleMgr {

namespace {

struct Shared {
    std::mutex lock;  // the file path, the clock, the sink and the writes
    std::string path;
    std::function<int64_t()> clock;
    // Number of the newest save that reached the disk; read and changed only under the lock.
    uint64_t lastWritten = 0;
    // Atomic because Save takes its number before it acquires the lock.
    std::atomic<uint64_t> nextSave{0};
};

Shared& S() {
    // Built on first use, so callers running during static initialization also find it ready.
    static Shared s;
    return s;
}

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + v[i];
    return out;
}

}  // namespace

void DLCRecorder::Init(const std::string& persistentDataPath) {
    std::lock_guard g(S().lock);
    S().path = persistentDataPath + "/" + FileName;
}

const std::string& DLCRecorder::RecordFilePath() { return S().path; }

void DLCRecorder::SetUtcClock(std::function<int64_t()> clock) {
    std::lock_guard g(S().lock);
    S().clock = std::move(clock);
}

int64_t DLCRecorder::GetCurrentTime() {
    // The clock is copied under the lock and called outside it. The mutex is not recursive, so a
    // clock that called back into the recorder would otherwise deadlock.
    std::function<int64_t()> clock;
    {
        std::lock_guard g(S().lock);
        clock = S().clock;
    }
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string DLCRecorder::ToJson() const {
    // ordered_json keeps insertion order, so equal records give equal text; plain json would sort
    // "actions" to the front.
    nlohmann::ordered_json j;
    j["lastUploadTime"] = lastUploadTime;
    j["actions"] = nlohmann::ordered_json::array();
    for (const auto& a : actions) {
        nlohmann::ordered_json o;
        o["actionType"] = static_cast<int32_t>(a.actionType);
        o["timestamp"] = a.timestamp;
        o["dlcs"] = a.dlcs;
        // A missing addInfo is written as null, which keeps it distinct from an empty string when
        // the file is read back.
        o["addInfo"] = a.addInfo ? nlohmann::ordered_json(*a.addInfo) : nlohmann::ordered_json(nullptr);
        j["actions"].push_back(std::move(o));
    }
    j["failResList"] = failResList;
    // dump() throws on strings that are not valid UTF-8, so names and addInfo must be UTF-8.
    return j.dump();
}

std::string DLCRecorder::ToFileText(const std::string& json) { return Core::Base64::Encode(json); }

// Works in stages: Base64, then JSON, then the members one by one. Absent members keep their
// defaults, except that each action must have an actionType. The first problem rejects the entire
// text, so a caller never gets a half-filled record.
std::optional<DLCRecorder> DLCRecorder::FromFileText(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<DLCRecorder> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto json = Core::Base64::Decode(text);
    if (!json) return fail("not Base64");
    nlohmann::json j;
    if (std::string why; !engine::ParseJson(*json, j, why)) return fail("not a JSON object (not JSON: " + why + ")");
    if (!j.is_object()) return fail("not a JSON object");
    DLCRecorder r;
    try {
        if (j.contains("lastUploadTime")) r.lastUploadTime = engine::JsonAs<int64_t>(j.at("lastUploadTime"));
        for (const auto& a : j.value("actions", nlohmann::json::array())) {
            DLCRecorderAction out;
            const int32_t type = engine::JsonAs<int32_t>(a.at("actionType"));
            // Checked before the cast, since the enum names only 0 to 3. A 9 here refuses the
            // whole record, not just this action.
            if (type < 0 || type > 3) return fail("an unknown action type");
            out.actionType = static_cast<DLCRecorderActionType>(type);
            out.timestamp = engine::JsonAt<int64_t>(a, "timestamp", 0);
            // The contains test must come first: operator[] on a const json requires that the key
            // exists. Null counts as absent.
            if (a.contains("dlcs") && !a["dlcs"].is_null()) out.dlcs = a["dlcs"].get<std::vector<std::string>>();
            if (a.contains("addInfo") && !a["addInfo"].is_null()) out.addInfo = a["addInfo"].get<std::string>();
            r.actions.push_back(std::move(out));
        }
        if (j.contains("failResList") && !j["failResList"].is_null())
            r.failResList = j["failResList"].get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("a member of the wrong type: ") + e.what());
    }
    return r;
}

std::shared_ptr<DLCRecorder> DLCRecorder::Load() {
    DlcTrace([] { return std::string("dlc record Load begin"); });
    std::string path;
    {
        std::lock_guard g(S().lock);
        path = S().path;
    }
    std::string text;
    auto read = engine::FileReader::ReadAll(path, text);
    if (!read) {
        // A missing file is an ordinary start and is not logged as an error; other read failures
        // are. Both give an empty record.
        if (!read.missing) ZBDebug::LogError("dlc record cannot be read: " + read.reason);
        DlcTrace([] { return std::string("dlc record Load end no exist file"); });
        return std::make_shared<DLCRecorder>();
    }
    std::string error;
    auto r = FromFileText(text, &error);
    if (!r) {
        ZBDebug::LogError("dlc record " + path + " is damaged (" + error + "); starting an empty record");
        return std::make_shared<DLCRecorder>();
    }
    DlcTrace([] { return std::string("dlc record Load end"); });
    return std::make_shared<DLCRecorder>(std::move(*r));
}

std::string DLCRecorder::Save(const DLCRecorder& record) {
    DlcTrace([] { return std::string("dlc record save begin"); });
    std::string json = record.ToJson();
    // The pre-increment makes the first number 1, which is above the initial lastWritten of 0.
    const uint64_t number = ++S().nextSave;
    const std::string text = Core::Base64::Encode(json);
    {
        std::lock_guard g(S().lock);
        // If saves 4 and 5 overlap and 5 gets the lock first, lastWritten becomes 5 and 4 is
        // dropped. Before Init the path is empty and nothing is written, but the JSON is still
        // returned. The lock is held across the write, so nothing called in this block may call
        // back into the recorder.
        if (number > S().lastWritten && !S().path.empty()) {
            DlcTrace([] { return std::string("dlc record save begin save file"); });
            std::string error;
            if (engine::AtomicFileWriter::WriteFile(S().path, text, &error))
                S().lastWritten = number;
            else
                ZBDebug::LogError("dlc record save failed: " + error);
            DlcTrace([] { return std::string("dlc record save end save file"); });
        }
    }
    DlcTrace([] { return std::string("dlc record save end"); });
    return json;
}

// Begin and Fail stay in memory until some later save; End and Retry write the file at once. A
// null dlcs is stored as an empty list.
void DLCRecorder::AddAction(DLCRecorderActionType type, const std::vector<std::string>* dlcs,
                            std::optional<std::string> addInfo) {
    DlcTrace([&] {
        return "dlc record AddAction actionType = " + std::to_string(int(type)) + ", dlcs = {" +
               (dlcs ? Join(*dlcs) : std::string()) + "}, addInfo = " + addInfo.value_or("");
    });
    // Makes room before adding: at 50 entries the oldest goes, leaving 49, and the new one brings
    // the list back to 50.
    if (static_cast<int>(actions.size()) >= MaxActionCount) actions.erase(actions.begin());
    actions.push_back({type, GetCurrentTime(), dlcs ? *dlcs : std::vector<std::string>{}, std::move(addInfo)});
    if (type == DLCRecorderActionType::End || type == DLCRecorderActionType::Retry) Save(*this);
}

void DLCRecorder::AddFailResource(const std::string& name) {
    DlcTrace([&] { return "dlc record AddFailResource res = " + name; });
    // A known name changes nothing, so the file write is skipped; the name also keeps its old
    // place in the drop order.
    if (std::find(failResList.begin(), failResList.end(), name) != failResList.end()) return;
    if (static_cast<int>(failResList.size()) >= MaxFailCount) failResList.erase(failResList.begin());
    failResList.push_back(name);
    Save(*this);
}

// Applies the rules of AddFailResource to each name but writes the file once at the end, even if
// all names were already listed. Duplicates within the batch are caught too, because each accepted
// name is in the list before the next is checked.
void DLCRecorder::AddFailResourceList(const std::vector<std::string>& names) {
    DlcTrace([&] { return "dlc record AddFailResourceList res = {" + Join(names) + "}"; });
    for (const auto& n : names) {
        if (std::find(failResList.begin(), failResList.end(), n) != failResList.end()) continue;
        if (static_cast<int>(failResList.size()) >= MaxFailCount) failResList.erase(failResList.begin());
        failResList.push_back(n);
    }
    Save(*this);
}

bool DLCRecorder::Upload(bool force) {
    const int64_t now = GetCurrentTime();
    DlcTrace([&] { return "dlc record upload begin " + std::to_string(now) + " " + (force ? "True" : "False"); });
    // Passes once a full 86400 seconds lie between now and the stored time. If the clock was set
    // back, the difference is negative and unforced uploads wait.
    if (!force && now - lastUploadTime <= DaySeconds - 1) {
        DlcTrace([&] {
            return "dlc record currentTime = " + std::to_string(now) + ", lastUploadTime = " +
                   std::to_string(lastUploadTime) + ", not upload";
        });
        return false;
    }
    // Rounding down to midnight makes the limit follow calendar days, not 24 hours from the last
    // upload. At 1700000000 the stored value is 1699920000, so the next unforced upload passes
    // from 1700006400 on. It is set before ToJson, so the report carries the new value.
    lastUploadTime = now - (now % DaySeconds);
    if (!actions.empty() || !failResList.empty()) {
        const std::string text = "currentTime = " + std::to_string(now) + ", record = " + ToJson();
        DlcTrace([&] { return "dlc record " + text; });
        ZBDebug::LogException("dlc record " + text, nullptr, true);
        actions.clear();
        failResList.clear();
    }
    // Saved after the lists are cleared, so reported entries do not come back with the next Load.
    // An empty record is saved as well, to keep the new upload day.
    Save(*this);
    return true;
}

}  // namespace AssetBundleMgr
