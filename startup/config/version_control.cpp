/*
 * Reads the version-control document from JSON, fills the gaps in its address records and answers
 * lookups on the result. ProcessVersionControl works on a local copy and stores it as the last
 * step, so a throw leaves the held document alone. For lists and texts, the resource entry's own
 * value comes first, then the document's url, then the application side installed through
 * SetAppSide. Lookups that return pointers point into the held document, so they must not be kept
 * across the next ProcessVersionControl call.
 */
#include "startup/config/version_control.h"

#include <charconv>
#include <mutex>

#include "engine/atomic_file_writer.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/prefs.h"

using startup_json::FieldError;
using startup_json::Json;
using startup_json::Join;
using startup_json::Member;
using startup_json::Read;

namespace {
std::mutex g_sideMutex;
std::function<VersionControlAppSide()> g_side;

VersionControlAppSide AppSide() {
    // The function is copied under the lock and called after its release. Calling it while holding
    // this non-recursive mutex would deadlock if it led back to SetAppSide.
    std::function<VersionControlAppSide()> side;
    {
        std::lock_guard<std::mutex> lock(g_sideMutex);
        side = g_side;
    }
    return side ? side() : VersionControlAppSide{};
}

std::string At(const std::vector<std::string>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return "";
    return list[static_cast<size_t>(index)];
}

Json Strings(const std::vector<std::string>& v) {
    // Starts as an explicit array, so an empty vector is written as [] and not null;
    // MergeURLObject recognises an unset list by that form.
    Json a = Json::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}
}  // namespace

std::string URLObject::GetUrl(int index) const { return At(urls, index); }
std::string URLObject::GetCdn(int index) const { return At(cdns, index); }

// Every field is written, even when empty. MergeURLObject walks the keys of its left side, so a
// field left out here would vanish from merged records too.
Json URLObject::ToJson() const {
    Json j = Json::object();
    j["dataCollectServer"] = Strings(dataCollectServer);
    j["proxyServer"] = Strings(proxyServer);
    j["paymentServer"] = Strings(paymentServer);
    j["urls"] = Strings(urls);
    j["cdns"] = Strings(cdns);
    j["hintVersion"] = hintVersion;
    j["constraintVersion"] = constraintVersion;
    j["md5"] = md5;
    j["grayRelease"] = grayRelease;
    j["grade"] = grade;
    return j;
}

URLObject URLObject::FromJson(const Json& json, const std::string& path) {
    URLObject u;
    if (!json.is_object()) throw FieldError(path + ": expected an object");
    Read(json, "dataCollectServer", path, u.dataCollectServer);
    Read(json, "proxyServer", path, u.proxyServer);
    Read(json, "paymentServer", path, u.paymentServer);
    Read(json, "urls", path, u.urls);
    Read(json, "cdns", path, u.cdns);
    Read(json, "hintVersion", path, u.hintVersion);
    Read(json, "constraintVersion", path, u.constraintVersion);
    Read(json, "md5", path, u.md5);
    Read(json, "grayRelease", path, u.grayRelease);
    Read(json, "grade", path, u.grade);
    return u;
}

Json VersionControlObject::ToJson() const {
    Json j = Json::object();
    j["url"] = url ? url->ToJson() : Json(nullptr);
    if (!version) {
        j["version"] = nullptr;
        return j;
    }
    Json list = Json::array();
    for (const auto& v : *version) {
        Json vj = Json::object();
        vj["appVer"] = v.appVer;
        Json res = Json::array();
        for (const auto& r : v.resources) {
            Json rj = Json::object();
            rj["resVer"] = r.resVer;
            rj["url"] = r.url ? r.url->ToJson() : Json(nullptr);
            res.push_back(std::move(rj));
        }
        vj["resources"] = std::move(res);
        vj["forceUpdate"] = v.forceUpdate;
        list.push_back(std::move(vj));
    }
    j["version"] = std::move(list);
    return j;
}

// A bad member anywhere throws, so no partial document is returned. Paths count from zero: the
// third resource of the first version is reported under version[0].resources[2].
VersionControlObject VersionControlObject::FromJson(const Json& json) {
    VersionControlObject doc;
    if (!json.is_object()) throw FieldError("document: expected an object");
    if (const Json* u = Member(json, "url", "")) doc.url = URLObject::FromJson(*u, "url");
    if (const Json* vs = Member(json, "version", "")) {
        if (!vs->is_array()) throw FieldError("version: expected a list");
        std::vector<VersionObject> list;
        for (size_t i = 0; i < vs->size(); ++i) {
            const std::string vp = "version[" + std::to_string(i) + "]";
            const Json& vj = (*vs)[i];
            if (!vj.is_object()) throw FieldError(vp + ": expected an object");
            VersionObject v;
            Read(vj, "appVer", vp, v.appVer);
            Read(vj, "forceUpdate", vp, v.forceUpdate);
            if (const Json* rs = Member(vj, "resources", vp)) {
                if (!rs->is_array()) throw FieldError(vp + ".resources: expected a list");
                for (size_t k = 0; k < rs->size(); ++k) {
                    const std::string rp = vp + ".resources[" + std::to_string(k) + "]";
                    const Json& rj = (*rs)[k];
                    if (!rj.is_object()) throw FieldError(rp + ": expected an object");
                    ResourceObject r;
                    Read(rj, "resVer", rp, r.resVer);
                    if (const Json* ru = Member(rj, "url", rp)) r.url = URLObject::FromJson(*ru, Join(rp, "url"));
                    v.resources.push_back(std::move(r));
                }
            }
            list.push_back(std::move(v));
        }
        doc.version = std::move(list);
    }
    return doc;
}

VersionControl& VersionControl::Instance() {
    static VersionControl instance;
    return instance;
}

void VersionControl::SetAppSide(std::function<VersionControlAppSide()> side) {
    std::lock_guard<std::mutex> lock(g_sideMutex);
    g_side = std::move(side);
}

std::string VersionControl::ControlName() {
    if (Core::Prefs::HasKey("updateURL")) return Core::Prefs::GetString("updateURL");
    return "VersionControl.json";
}

Json VersionControl::URLObjectToDictionary(const std::optional<URLObject>& record) {
    return record ? record->ToJson() : Json::object();
}

// The left side decides which keys are carried over; the right side can only replace their values.
// An empty list or text on the right counts as not set and keeps the left value, while numbers and
// booleans replace it whatever they hold. With left urls [a] and cdns [b], and right urls [] and
// cdns [c], the result has urls [a] and cdns [c].
URLObject VersionControl::MergeURLObject(const Json& left, const std::optional<URLObject>& right) {
    const Json rightMap = URLObjectToDictionary(right);
    Json merged = Json::object();
    if (left.is_object()) {
        for (auto it = left.begin(); it != left.end(); ++it) {
            Json value = it.value();
            auto r = rightMap.find(it.key());
            if (r != rightMap.end()) {
                bool emptyList = r->is_array() && r->empty();
                bool emptyText = r->is_string() && r->get_ref<const std::string&>().empty();
                if (!emptyList && !emptyText) value = *r;
            }
            merged[it.key()] = std::move(value);
        }
    }
    return URLObject::FromJson(merged, "url");
}

std::optional<VersionControlObject> VersionControl::ProcessVersionControl(const std::string& text) {
    // Starting from a copy of the held document lets an empty text run the merge again against the
    // present application side. Lists and texts filled in earlier now count as set, so they stay.
    std::optional<VersionControlObject> doc = m_versionControl;
    if (!text.empty()) {
        try {
            doc = VersionControlObject::FromJson(startup_json::Parse(text));
        } catch (const std::exception& e) {
            Debug::LogError("ProcessVersionControl: content exception, content: " + text +
                            "\nexception: " + e.what());
            // Any std::exception from reading leaves as a FieldError, so callers can catch that
            // one type.
            throw FieldError(std::string("version control: ") + e.what());
        }
    }
    if (!doc) throw FieldError("version control: no document");
    const VersionControlAppSide app = AppSide();
    // The document's url is laid over the application's, and each entry over that; doc->url itself
    // stays as read. If the application has urls [a] and the document none, an entry with [c]
    // keeps [c] and one without urls gets [a].
    const URLObject defaults = MergeURLObject(URLObjectToDictionary(app.url), doc->url);
    if (doc->version && !doc->version->empty()) {
        const Json left = defaults.ToJson();
        for (auto& v : *doc->version)
            for (auto& r : v.resources) r.url = MergeURLObject(left, r.url);
    }
    m_versionControl = doc;
    return m_versionControl;
}

const std::vector<ResourceObject>* VersionControl::GetAppVerControl(const std::string& appVer) const {
    if (!m_versionControl || !m_versionControl->version) return nullptr;
    for (const auto& v : *m_versionControl->version)
        if (v.appVer == appVer) return &v.resources;
    return nullptr;
}

std::optional<ResourceObject> VersionControl::GetVersionControl(const std::string& appVer, int32_t resVer) const {
    // FindVersionControl changes nothing, so the cast only serves to reach the non-const method.
    // The caller gets a copy that later document changes do not touch.
    const ResourceObject* best = const_cast<VersionControl*>(this)->FindVersionControl(appVer, resVer);
    if (!best) return std::nullopt;
    return *best;
}

// Only the first version with this appVer is searched. Of its entries with resVer at or above the
// wanted one, the highest wins, and the later of two equal ones. For resVer 5 and entries 4, 6 and
// 7 the result is 7; for resVer 8 it is null. Writes through the pointer change the held document.
ResourceObject* VersionControl::FindVersionControl(const std::string& appVer, int32_t resVer) {
    if (!m_versionControl || !m_versionControl->version) return nullptr;
    for (auto& v : *m_versionControl->version) {
        if (v.appVer != appVer) continue;
        ResourceObject* best = nullptr;
        for (auto& r : v.resources)
            if (r.resVer >= resVer && (!best || r.resVer >= best->resVer)) best = &r;
        return best;
    }
    return nullptr;
}

// Describes the running configuration as a document with one version and one entry, which is
// returned and not held. Only the address lists are copied from the application; hintVersion,
// constraintVersion and md5 stay empty.
VersionControlObject VersionControl::CreatePrivateVCO() const {
    const VersionControlAppSide app = AppSide();
    URLObject u;
    u.grayRelease = 1;
    u.grade = true;
    if (app.url) {
        u.dataCollectServer = app.url->dataCollectServer;
        u.proxyServer = app.url->proxyServer;
        u.paymentServer = app.url->paymentServer;
        u.urls = app.url->urls;
        u.cdns = app.url->cdns;
    }
    VersionObject v;
    v.appVer = app.appVer;
    v.resources.push_back(ResourceObject{app.resVer, u});
    VersionControlObject doc;
    doc.version = std::vector<VersionObject>{v};
    return doc;
}

std::optional<URLObject> VersionControl::GetURLObject(const std::optional<ResourceObject>& entry) const {
    if (entry && entry->url) return entry->url;
    if (m_versionControl && m_versionControl->url) return m_versionControl->url;
    return std::nullopt;
}

std::vector<std::string> VersionControl::GetVersionURLs(const std::optional<ResourceObject>& entry) const {
    if (entry && entry->url) return entry->url->urls;
    if (m_versionControl && m_versionControl->url) return m_versionControl->url->urls;
    // The last resort is the application's requestUrl, so the list has one element even with no
    // document, though that element may be an empty text.
    return {AppSide().requestUrl};
}

std::vector<std::string> VersionControl::GetResAddresses(const std::optional<ResourceObject>& entry) const {
    if (entry && entry->url) return entry->url->cdns;
    if (m_versionControl && m_versionControl->url) return m_versionControl->url->cdns;
    return {};
}

int32_t VersionControl::GetResVer(const std::optional<ResourceObject>& entry) {
    // An entry without a url counts as no entry, so its resVer is not reported.
    return entry && entry->url ? entry->resVer : 0;
}

const VersionObject* VersionControl::GetVersionInfo(const std::string& appVer) const {
    if (!m_versionControl || !m_versionControl->version) return nullptr;
    for (const auto& v : *m_versionControl->version)
        if (v.appVer == appVer) return &v;
    return nullptr;
}

namespace {
// The version's digits with the dots removed, as one number; none when it holds anything else.
std::optional<int64_t> DigitsNumber(const std::string& version) {
    std::string digits;
    for (char c : version)
        if (c != '.') digits.push_back(c);
    int64_t n = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Parsing has to use up the whole text: 1.8 gives 18, while 1.8a stops at the letter and gives
    // none. A number too large for int64_t gives none as well.
    if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return n;
}
}  // namespace

std::string VersionControl::GetHighestVersion(const std::string& appVer) const {
    std::string best = appVer;
    std::optional<int64_t> bestN = DigitsNumber(appVer);
    if (!m_versionControl || !m_versionControl->version) return best;
    for (const auto& v : *m_versionControl->version) {
        auto n = DigitsNumber(v.appVer);
        if (n && (!bestN || *n > *bestN)) {
            best = v.appVer;
            bestN = n;
        }
    }
    return best;
}

bool VersionControl::SaveToJson(const std::string& folder) const {
    // False here means there was no document to write; the other overload logs before it returns
    // false.
    if (!m_versionControl) return false;
    return SaveToJson(*m_versionControl, folder + "/" + ControlName());
}

bool VersionControl::SaveToJson(const VersionControlObject& document, const std::string& fullPath) {
    std::string error;
    if (engine::AtomicFileWriter::WriteFile(fullPath, document.ToJson().dump(), &error)) return true;
    Debug::LogError("VersionControl SaveToJson: " + error);
    return false;
}
