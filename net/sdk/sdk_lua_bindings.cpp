/*
 * Exposes the channel SDK to Lua scripts: the manager, the current SDK object, its ad and
 * data-collection back-ends, and friend-list requests. EnsureSdkBindings registers
 * InstallSdkBindings with LuaManager, and the installer then describes each class to the Lua
 * environment it is given. The helpers before it convert at the border: script functions become
 * C++ callbacks, and tables become payments, shares, text maps or report parameters. Most bound
 * methods only convert their arguments and forward them to the SDK object. Friend lists arrive
 * later, so they go through FriendsTask, which posts the script's callback to the main thread.
 */
#include "net/sdk/sdk_lua_bindings.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/ua_data.h"
#include "runtime/platform/zb_order_info.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_manager.h"

namespace SDK {

namespace {
// An invalid function becomes a null delegate, so a script can take its callback away again. The
// lambda holds the typed wrapper by value and passes the error text on as a string of its own.
LoginResultDelegate LoginResult(const Lua::LuaFunction& f) {
    if (!f.IsValid()) return nullptr;
    auto g = f.Cast<void(bool, std::string)>();
    return [g](bool ok, const std::string& e) { g(ok, e); };
}
// A script reads back the callback it set (nil when none is set).
std::function<void(bool, std::string)> LoginResultForLua(const LoginResultDelegate& d) {
    // An empty delegate must stay empty. Wrapped in a lambda, it would reach the script as a
    // function although nothing is set.
    if (!d) return nullptr;
    return [d](bool ok, std::string e) { d(ok, e); };
}
// Turns a script function into a callback with one flag. As with the other converters here, an
// invalid function gives null, so the receiver can tell that no callback was passed.
BoolCallback Bool(const Lua::LuaFunction& f) {
    if (!f.IsValid()) return nullptr;
    return f.Cast<void(bool)>();
}
// The same conversion for callbacks without arguments, used for ad results, product requests and
// the collectors' completion notices.
Callback Plain(const Lua::LuaFunction& f) {
    if (!f.IsValid()) return nullptr;
    return f.Cast<void()>();
}

// A payment the scripts describe as a table of the payment's fields.
class TablePayParam final : public IPayParam {
public:
    // Keeps the table itself and not a copy of its fields: each getter looks its key up when it is
    // called. The SDK therefore sees the table's contents at that moment, and the table must still
    // be usable then. The Pay binding passes a temporary object of this class, which is gone once
    // Pay returns.
    explicit TablePayParam(Lua::LuaTable t) : t_(std::move(t)) {}
    int32_t paySource() const override { return Int("paySource"); }
    std::string iap() const override { return Text("iap"); }
    std::string productId() const override { return Text("productId"); }
    // Prices are read as double and narrowed to float because the interface asks for float, so
    // 0.99 arrives as the nearest float.
    float iapPrice() const override { return static_cast<float>(Number("iapPrice")); }
    std::string location() const override { return Text("location"); }
    std::string showType() const override { return Text("showType"); }
    int32_t safeCoins() const override { return Int("safeCoins"); }
    float luckCouponValue() const override { return static_cast<float>(Number("luckCouponValue")); }
    int32_t skuType() const override { return Int("skuType"); }
    int32_t isForced() const override { return Int("isForced"); }
    int32_t isFirst() const override { return Int("isFirst"); }
    std::string goodsName() const override { return Text("goodsName"); }
    std::string goodsDesc() const override { return Text("goodsDesc"); }
    std::string extrasParams() const override { return Text("extrasParams"); }
    std::string cpOrderID() const override { return Text("cpOrderID"); }

private:
    // A key that yields no text reads as an empty string. The payment code cannot tell a missing
    // field from one the script left empty.
    std::string Text(const char* key) const { return t_.TryGet<std::string>(std::string(key)).value_or(std::string()); }
    // A key that yields no number reads as 0, which is also what the integer getters then return
    // for it.
    double Number(const char* key) const { return t_.TryGet<double>(std::string(key)).value_or(0.0); }
    // Goes through double, so a fractional value is cut toward zero instead of being refused: 2.9
    // gives 2. Numbers in the int32 range are exact in a double, so whole values lose nothing on
    // the way.
    int32_t Int(const char* key) const { return static_cast<int32_t>(Number(key)); }
    Lua::LuaTable t_;
};

// A share as the scripts describe it: a table of the share's text fields.
IShareInfoParam ShareOf(const Lua::LuaTable& t) {
    // Holds the table by reference, which is enough because the lambda is used only inside this
    // function. A key without a text leaves its field empty, so a script lists only the fields it
    // needs.
    auto text = [&t](const char* key) { return t.TryGet<std::string>(std::string(key)).value_or(std::string()); };
    IShareInfoParam p;
    p.title = text("title");
    p.content = text("content");
    p.imgPath = text("imgPath");
    p.imgUrl = text("imgUrl");
    p.url = text("url");
    p.type = text("type");
    p.shareTo = text("shareTo");
    p.extenal = text("extenal");
    return p;
}

using ScriptMap = std::map<std::string, Lua::LuaValue>;

// Gives a plain Lua value the text the back-ends receive. Integers are printed directly and keep
// their full 64 bits, without the detour through double that floats take below.
std::string TextOf(const Lua::LuaValue& v) {
    switch (v.type()) {
    case Lua::LuaType::String:
        return v.AsString();
    case Lua::LuaType::Integer:
        return std::to_string(v.AsInteger());
    case Lua::LuaType::Number: {
        const double n = v.AsNumber();
        // A whole number that Lua holds as a float prints without a fraction: 3.0 gives "3", while
        // 2.5 falls through and gives "2.500000". The limit keeps the cast well inside int64_t and
        // within the whole numbers a double holds exactly. Larger values, infinities and NaN go to
        // the last line.
        if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) return std::to_string(static_cast<int64_t>(n));
        return std::to_string(n);
    }
    case Lua::LuaType::Boolean:
        return v.AsBool() ? "true" : "false";
    // Nil, tables and functions end here as empty text. TableOf and ParamsOf check the type before
    // calling, so such entries are left out instead of being stored as empty strings.
    default:
        return {};
    }
}

// What a script table hands a back-end through: each plain entry as text
// (tables and functions in it have no text and are left out).
LuaTable TableOf(const std::optional<ScriptMap>& m) {
    // This LuaTable is the SDK's own map of texts, not the script table type Lua::LuaTable. An
    // absent argument gives an empty map, so the back-end methods get a table either way.
    LuaTable out;
    if (!m) return out;
    for (const auto& [k, v] : *m)
        if (v.type() == Lua::LuaType::String || v.type() == Lua::LuaType::Integer || v.type() == Lua::LuaType::Number ||
            v.type() == Lua::LuaType::Boolean)
            out.emplace(k, TextOf(v));
    return out;
}

// A report's named parameters: numbers become floats, other plain values texts.
ParamMap ParamsOf(const std::optional<ScriptMap>& m) {
    ParamMap out;
    if (!m) return out;
    // Integers also become floats, which hold whole numbers exactly only up to 16777216: 16777217
    // arrives as 16777216. An identifier with more digits should therefore be passed as a text.
    // Booleans become "true" or "false", and entries of other types are skipped.
    for (const auto& [k, v] : *m) {
        if (v.type() == Lua::LuaType::Number || v.type() == Lua::LuaType::Integer)
            out.emplace(k, static_cast<float>(v.AsNumber()));
        else if (v.type() == Lua::LuaType::String || v.type() == Lua::LuaType::Boolean)
            out.emplace(k, TextOf(v));
    }
    return out;
}

using ScriptFriends = std::optional<std::vector<std::shared_ptr<SdkUser>>>;

// A friend-list request as the scripts hold it: IsCompleted, IsFaulted,
// Result (the friends, nil while pending, failed or without a list) and
// ContinueWith(function(friends)), called on the main thread once the list
// is in (the next frame at the earliest).
class FriendsTask {
public:
    // Wraps the request by value. The members that read it only look at its current state, so a
    // script may poll IsCompleted each frame or leave the waiting to ContinueWith.
    explicit FriendsTask(Friends task) : task_(std::move(task)) {}
    bool IsCompleted() const { return task_.IsCompleted(); }
    bool IsFaulted() const { return task_.IsFaulted(); }
    ScriptFriends Result() const {
        // The state is tested first, so the task is asked for its result only after it has ended
        // without a fault. Pending and failed requests both read as nil here, and a script tells
        // them apart through IsCompleted and IsFaulted.
        if (!task_.IsCompleted() || task_.IsFaulted()) return std::nullopt;
        const std::optional<std::vector<SdkUser>> list = task_.Result();
        // A request can also end well and still carry no list. That is nil as well, unlike an
        // empty list, which reaches the script as an empty table.
        if (!list) return std::nullopt;
        std::vector<std::shared_ptr<SdkUser>> out;
        out.reserve(list->size());
        // Each friend is copied into an object of its own, so a script can keep one after the list
        // and the task are gone. Each read of Result makes new copies, so a script that needs the
        // list repeatedly should store it.
        for (const SdkUser& u : *list) out.push_back(std::make_shared<SdkUser>(u));
        return out;
    }
    void ContinueWith(std::function<void(ScriptFriends)> callback) {
        if (!callback) return;
        // The callbacks below hold a new wrapper around a copy of the task and do not use this.
        // The script may drop its own object right after ContinueWith, and Lua may collect it
        // before the list is in.
        auto self = std::make_shared<FriendsTask>(task_);
        task_.OnCompleted([self, callback] {
            // The completion handler itself does not touch Lua; it only queues the call. Result is
            // read inside the posted function, so the friend objects are made just before the
            // script gets them, and a faulted request gives the callback nil.
            Framework::Tasks::MainThreadContext::Instance().Post([self, callback] { callback(self->Result()); });
        });
    }

private:
    Friends task_;
};

// A list of texts from the scripts (none for what is no list).
std::vector<std::string> Texts(const Lua::LuaValue& v) {
    // A value that is not a table gives an empty list, so a script may pass nil when an event has
    // no keys.
    std::vector<std::string> out;
    if (v.type() != Lua::LuaType::Table) return out;
    const Lua::LuaTable t = v.AsTable();
    // Lua lists start at 1 and the length is included. Nothing is skipped: entry i lands at
    // position i - 1, which keeps the keys in step with the values that Params builds from the
    // second list.
    for (int64_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<Lua::LuaValue>(i).AsString());
    return out;
}

// A report's parameters from the scripts: texts stay texts, numbers become floats.
std::vector<ParamValue> Params(const Lua::LuaValue& v) {
    std::vector<ParamValue> out;
    if (v.type() != Lua::LuaType::Table) return out;
    const Lua::LuaTable t = v.AsTable();
    for (int64_t i = 1; i <= t.Length(); ++i) {
        // Read as an untyped value first, because the type decides which form the parameter takes.
        // As in Texts, each entry yields one parameter, so the positions still match the keys.
        // Numbers are narrowed to float, with the same loss above 16777216 as in ParamsOf.
        const Lua::LuaValue e = t.Get<Lua::LuaValue>(i);
        if (e.type() == Lua::LuaType::Number || e.type() == Lua::LuaType::Integer)
            out.emplace_back(static_cast<float>(e.AsNumber()));
        else
            out.emplace_back(e.AsString());
    }
    return out;
}
// The scripts' start states of a channel SDK, as they read them.
struct SdkInitStatusForLua {};

}  // namespace

// The static local makes the registration happen once, on the first call, however often this is
// called and from whichever thread. The handle is kept only because a static needs a value to
// initialise.
void EnsureSdkBindings() {
    static const int handle = LuaManager::AddBindingInstaller(InstallSdkBindings);
    (void)handle;
}

// Works on the one environment it is given. The quoted names are what scripts call, so changing
// one breaks scripts without any compile error, while the C++ side of a binding can change freely
// as long as the arguments stay the same.
void InstallSdkBindings(Lua::Env& env) {
    Lua::Class<FriendsTask>(env, "SdkFriendsTask")
        .Property("IsCompleted", [](FriendsTask* t) { return t->IsCompleted(); })
        .Property("IsFaulted", [](FriendsTask* t) { return t->IsFaulted(); })
        .Property("Result", [](FriendsTask* t) { return t->Result(); })
        .Method("ContinueWith", &FriendsTask::ContinueWith);

    // The back-ends the getters hand out (none of a data collector exists in this build).
    Lua::Class<IAdsSDK>(env, "IAdsSDK")
        .Property("ID", [](IAdsSDK* a) { return a->ID(); })
        .Property("IsInited", [](IAdsSDK* a) { return a->IsInited(); })
        .Method("Init", [](IAdsSDK* a, bool preload) { a->Init(preload); })
        .Method("SetDebugMode", [](IAdsSDK* a, bool on) { a->SetDebugMode(on); })
        .Method("IsRewardedAdReady", [](IAdsSDK* a) { return a->IsRewardedAdReady(); })
        .Method("LoadRewardedAd", [](IAdsSDK* a) { a->LoadRewardedAd(); })
        .Method("ShowRewardedAd", [](IAdsSDK* a, Lua::LuaFunction ok, Lua::LuaFunction fail, std::string placement) {
            // An invalid success or failure function goes on as null, so a script can leave out
            // the one it does not need.
            a->ShowRewardedAd(Plain(ok), Plain(fail), placement);
        })
        .Method("Dispose", [](IAdsSDK* a) { a->Dispose(); });
    using D = IDataCollectorSDK;
    // These methods act on a single collector, the object a script gets from GetDataCollectorSDK.
    // The methods of similar name on SDKBase mostly take an id to choose the collector.
    Lua::Class<D>(env, "IDataCollectorSDK")
        .Property("IsInited", [](D* d) { return d->IsInited(); })
        .Property("AdID", [](D* d) { return d->AdID(); })
        // The channel's attribution record, named by its channel.
        .Method("Init", [](D* d, std::string channel) { d->Init(UAData(channel)); })
        .Method("InitAppToken", [](D* d, std::string token) { d->InitAppToken(token); })
        .Method("Activation", [](D* d) { d->Activation(); })
        .Method("AddInitCompleted", [](D* d, Lua::LuaFunction f) { d->AddInitCompleted(Plain(f)); })
        .Method("RemoveInitCompleted", [](D* d, Lua::LuaFunction f) { d->RemoveInitCompleted(Plain(f)); })
        .Method("HasAdsData", [](D* d) { return d->HasAdsData(); })
        .Method("GetAdsSource", [](D* d) { return d->GetAdsSource(); })
        .Method("GetAdsName", [](D* d) { return d->GetAdsName(); })
        .Method("SetUserUniqueID", [](D* d, std::string user) { d->SetUserUniqueID(user); })
        .Method("TraceEvent", [](D* d, std::string name, Lua::LuaValue keys, Lua::LuaValue values) {
            // Keys and values come as two separate lists and belong together by position, so a
            // script must keep them in the same order and of the same length.
            d->TraceEvent(name, Texts(keys), Params(values));
        })
        .Method("Dispose", [](D* d) { d->Dispose(); });

    // The type is empty and only gives the constants a class name in Lua. They are plain integers
    // because GetInitStatus also returns its status as an integer, so a script can compare the two
    // directly.
    Lua::Class<SdkInitStatusForLua>(env, "SdkInitStatus")
        .StaticProperty("Start", [] { return static_cast<int>(SdkInitStatus::Start); })
        .StaticProperty("Success", [] { return static_cast<int>(SdkInitStatus::Success); })
        .StaticProperty("Failure", [] { return static_cast<int>(SdkInitStatus::Failure); });

    // Instance and GetCurSdk give scripts bare pointers to objects that belong to the C++ side.
    // SetSdk goes the other way and takes a shared_ptr, since the manager receives the object from
    // the script.
    Lua::Class<SDKMgr>(env, "SDKMgr")
        .Static("Instance", [] { return &SDKMgr::Instance(); })
        .Method("GetCurSdk", [](SDKMgr* m) { return &m->GetCurSdk(); })
        .Method("GetSDKChannelTypeInt", [](SDKMgr* m) { return m->GetSDKChannelTypeInt(); })
        .Method("GetSDKChannelType", [](SDKMgr* m) { return static_cast<int>(m->GetSDKChannelType()); })
        .Method("SetSdk", [](SDKMgr* m, std::shared_ptr<SDKBase> s) {
            // A nil from the script is ignored and the current SDK stays in place, so there is no
            // way to unset it from Lua.
            if (s) m->SetSdk(std::move(s));
        })
        .Method("IsMainlandChannel", [](SDKMgr* m) { return m->IsMainlandChannel(); });

    using B = SDKBase;
    // The callback properties come as a getter and a setter, and assigning an invalid function
    // clears the callback. The two login callbacks need the adapters in both directions, while the
    // logout callback has no arguments and is returned as it is. Enum values cross as integers
    // throughout.
    Lua::Class<B>(env, "SDKBase")
        .Property("loginCallback", [](B* s) { return LoginResultForLua(s->loginCallback); },
                  [](B* s, Lua::LuaFunction f) { s->loginCallback = LoginResult(f); })
        .Property("switchAccountCallback", [](B* s) { return LoginResultForLua(s->switchAccountCallback); },
                  [](B* s, Lua::LuaFunction f) { s->switchAccountCallback = LoginResult(f); })
        .Property("logoutCallback", [](B* s) { return s->logoutCallback; },
                  [](B* s, Lua::LuaFunction f) { s->logoutCallback = f.IsValid() ? f.Cast<void()>() : nullptr; })
        .Method("IsMainlandChannel", [](B* s) { return s->IsMainlandChannel(); })
        .Method("Init", [](B* s) { s->Init(); })
        .Method("IsSDKInited", [](B* s) { return s->IsSDKInited(); })
        .Method("IsSDKLogined", [](B* s) { return s->IsSDKLogined(); })
        .Method("GetChannelID", [](B* s) { return s->GetChannelID(); })
        .Method("GetChannelName", [](B* s) { return s->GetChannelName(); })
        .Method("GetChannelDeviceID", [](B* s) { return s->GetChannelDeviceID(); })
        .Method("GetOAID", [](B* s) { return s->GetOAID(); })
        .Method("ShowPrivace", [](B* s, Lua::LuaFunction f) { s->ShowPrivace(Bool(f)); })
        .Method("LoginInit", [](B* s, Lua::LuaFunction f) { s->LoginInit(Bool(f)); })
        .Method("Login", [](B* s, int t) { s->Login(t); })
        .Method("SilenceLogin", [](B* s, int t) { s->SilenceLogin(t); })
        .Method("Logout", [](B* s, int t) { s->Logout(t); })
        .Method("GetOpenId", [](B* s, int t) { return s->GetOpenId(t); })
        .Method("GetSDKLoginType", [](B* s, int t) { return s->GetSDKLoginType(t); })
        .Method("GetSDKLoginTypeString", [](B* s, int t) { return s->GetSDKLoginTypeString(t); })
        .Method("GetSpecialSdkAllId", [](B* s) { return s->GetSpecialSdkAllId(); })
        .Method("CreateRole", [](B* s, int64_t id, std::string n, int l) { s->CreateRole(id, n, l); })
        // EnterGame(userID, name, level) reports the role; EnterGame() is the payment side's notice.
        .Method("EnterGame", [](B* s, int64_t id, std::string n, int l) { s->EnterGame(id, n, l); },
                [](B* s) { s->EnterGame(); })
        .Method("UpdateRole", [](B* s, int64_t id, std::string n, int l) { s->UpdateRole(id, n, l); })
        .Method("CreateRoleWithCurrentData", [](B* s, int64_t id) { s->CreateRoleWithCurrentData(id); })
        .Method("EnterGameWithCurrentData", [](B* s) { s->EnterGameWithCurrentData(); })
        .Method("isChannelHasExitDialog", [](B* s) { return s->isChannelHasExitDialog(); })
        .Method("Exit", [](B* s) { s->Exit(); })
        .Method("ExitGame", [](B* s) { s->ExitGame(); })
        .Method("EnterCustomerCenter", [](B* s) { s->EnterCustomerCenter(); })
        .Method("InitAds", [](B* s, bool p) { s->InitAds(p); })
        .Method("IsRewardedAdReady", [](B* s, int id) { return s->IsRewardedAdReady(id); })
        .Method("ShowRewardedAd", [](B* s, Lua::LuaFunction ok, Lua::LuaFunction fail, std::string placement, int id) {
            // Follows the same rule as Plain: a function that is not valid goes on as null. The id
            // at the end chooses the ad back-end, after the placement text.
            s->ShowRewardedAd(ok.IsValid() ? ok.Cast<void()>() : nullptr, fail.IsValid() ? fail.Cast<void()>() : nullptr,
                              placement, id);
        })
        .Method("GetSDKChannelType", [](B* s) { return static_cast<int>(s->GetSDKChannelType()); })
        // Ads: the back-end object, and the operations aimed at one back-end.
        .Method("GetAdsSDK", [](B* s, int id) { return s->GetAdsSDK(id); })
        .Method("IsAdsInited", [](B* s, int id) { return s->IsAdsInited(id); })
        .Method("LoadRewardedAd", [](B* s, int id) { s->LoadRewardedAd(id); })
        .Method("SetDebugMode", [](B* s, bool on, int id) { s->SetDebugMode(on, id); })
        .Method("OnAdSuccess", [](B* s, std::string infos) { s->OnAdSuccess(infos); })
        .Method("OnAdFail", [](B* s, std::string message) { s->OnAdFail(message); })
        // Sharing: a share described as a table; images travel as strings of bytes.
        .Method("Share", [](B* s, Lua::LuaTable param) { s->Share(ShareOf(param)); })
        .Method("ShareImageToWechat", [](B* s, std::string bytes) { s->ShareImageToWechat(bytes); })
        .Method("ShareImageToQQ", [](B* s, std::string path, std::optional<std::string> bytes) {
            // The image bytes may be left out, and the SDK then gets an empty string beside the
            // path. It cannot tell missing bytes from empty ones.
            s->ShareImageToQQ(path, bytes.value_or(std::string()));
        })
        .Method("ShareImageToWeibo", [](B* s, std::string bytes) { s->ShareImageToWeibo(bytes); })
        .Method("SaveImageToGallery", [](B* s, std::string bytes, std::string filename, Lua::LuaFunction done) {
            // The result callback is optional too; an invalid function becomes null.
            s->SaveImageToGallery(bytes, filename, Bool(done));
        })
        .Method("ShareLink", [](B* s, std::string url) { s->ShareLink(url); })
        .Method("ShareMessenger", [](B* s, std::string url) { s->ShareMessenger(url); })
        // Payment: the handlers take script functions; the order reaches them as a record.
        .Method("SetSuccessHandler",
                [](B* s, Lua::LuaFunction f) {
                    // An invalid function removes the handler. It has to be caught before the
                    // wrapper is built, or the SDK would hold a handler with no script function
                    // behind it. The other handler setters that build a wrapper begin the same
                    // way.
                    if (!f.IsValid()) return s->SetSuccessHandler(nullptr);
                    auto g = f.Cast<void(std::shared_ptr<ZBOrderInfo>)>();
                    // The SDK lends the order by reference for the length of the call. The script
                    // may store it, so it gets a copy of its own, held by a shared_ptr.
                    s->SetSuccessHandler([g](const ZBOrderInfo& o) { g(std::make_shared<ZBOrderInfo>(o)); });
                })
        .Method("SetFailHandler",
                [](B* s, Lua::LuaFunction f) {
                    if (!f.IsValid()) return s->SetFailHandler(nullptr);
                    auto g = f.Cast<void(std::string, std::string, std::string)>();
                    // The three texts pass through in the order the SDK gives them; the lambda
                    // only turns references into values for the script call.
                    s->SetFailHandler([g](const std::string& a, const std::string& b, const std::string& c) { g(a, b, c); });
                })
        .Method("SetRequestProductHandler", [](B* s, Lua::LuaFunction f) { s->SetRequestProductHandler(Plain(f)); })
        .Method("SetCreateOrderHandler",
                [](B* s, Lua::LuaFunction f) {
                    if (!f.IsValid()) return s->SetCreateOrderHandler(nullptr);
                    // The order reaches this handler as one text, not as the record that the
                    // success handler receives.
                    auto g = f.Cast<void(std::string)>();
                    s->SetCreateOrderHandler([g](const std::string& order) { g(order); });
                })
        .Method("SetGetActivityTypeHandler",
                [](B* s, Lua::LuaFunction f) {
                    if (!f.IsValid()) return s->SetGetActivityTypeHandler(nullptr);
                    // This handler returns something: the SDK calls it when it needs the activity
                    // type and gets the script's text back in the same call. The script function
                    // must therefore answer at once and cannot wait for a later reply.
                    auto g = f.Cast<std::string()>();
                    s->SetGetActivityTypeHandler([g] { return g(); });
                })
        .Method("InitPay", [](B* s, std::vector<std::string> iaps) { s->InitPay(iaps); })
        .Method("IsInit", [](B* s) { return s->IsInit(); })
        .Method("GetAllIapListInfo", [](B* s, std::vector<std::string> iaps) { s->GetAllIapListInfo(iaps); })
        .Method("IsRequestIapSuccess", [](B* s) { return s->IsRequestIapSuccess(); })
        .Method("FinishOrder", [](B* s, std::string transId) { s->FinishOrder(transId); })
        .Method("Pay", [](B* s, Lua::LuaTable param) { s->Pay(TablePayParam(std::move(param))); })
        .Method("GetShopItemPrice", [](B* s, std::string id) { return s->GetShopItemPrice(id); })
        // Data collection.
        .Method("GetAdID", [](B* s, int32_t id) { return s->GetAdID(id); })
        .Method("GetAdsName", [](B* s) { return s->GetAdsName(); })
        .Method("GetAdsSource", [](B* s) { return s->GetAdsSource(); })
        .Method("InitAppToken", [](B* s, std::string token) { s->InitAppToken(token); })
        .Method("IsInitedDataCollector", [](B* s, int id) { return s->IsInitedDataCollector(id); })
        .Method("DataCollectorActivation", [](B* s) { s->DataCollectorActivation(); })
        .Method("GetDataCollectorSDK", [](B* s, int id) { return s->GetDataCollectorSDK(id); })
        .Method("InitDataCollector", [](B* s, std::string channel) { s->InitDataCollector(UAData(channel)); })
        .Method("AddInitCompleted", [](B* s, int id, Lua::LuaFunction f) { s->AddInitCompleted(id, Plain(f)); })
        .Method("RemoveInitCompleted", [](B* s, int id, Lua::LuaFunction f) { s->RemoveInitCompleted(id, Plain(f)); })
        .Method("SetUserUniqueID", [](B* s, int32_t id, std::string user) { s->SetUserUniqueID(id, user); })
        // TraceEvent(name, keys, values) for every collector, or (sdkID, name, keys, values) for one.
        .Method("TraceEvent",
                [](B* s, Lua::LuaValue first, Lua::LuaValue second, Lua::LuaValue third, std::optional<Lua::LuaValue> fourth) {
                    // The type of the first argument picks the form. TraceEvent("login", {"k"},
                    // {1}) goes to every collector with the key "k" and the value 1.0, and a
                    // fourth argument is ignored. A numeric id must be passed as a number, because
                    // the text "2" would be taken for an event name.
                    if (first.type() == Lua::LuaType::String) {
                        s->TraceEvent(first.AsString(), Texts(second), Params(third));
                        return;
                    }
                    // With an id in front, the other arguments move up by one: TraceEvent(2,
                    // "login", {"k"}, {1}) reads the name from the second, the keys from the third
                    // and the values from the fourth. Without a fourth the event is sent with no
                    // values.
                    s->TraceEvent(static_cast<int32_t>(first.AsInteger()), second.AsString(), Texts(third),
                                  fourth ? Params(*fourth) : std::vector<ParamValue>());
                })
        // Login.
        .Method("GetAppID", [](B* s, int t) { return s->GetAppID(t); })
        .Method("SilentLogin", [](B* s, int t) { s->SilentLogin(t); })
        .Method("GetToken", [](B* s, int t) { return s->GetToken(t); })
        .Method("GetSdkUserData", [](B* s, int t) { return std::make_shared<SdkUser>(s->GetSdkUserData(t)); })
        .Method("CancelLogin", [](B* s, int t) { s->CancelLogin(t); })
        .Method("RequestFriends", [](B* s, int t, int friendType) {
            // The kind of friends arrives as an integer and is cast without a range check, so
            // scripts must pass one of GetFriendType's values. The returned object is shared with
            // Lua and can be polled or given a callback, whether or not the list is in yet.
            return std::make_shared<FriendsTask>(s->RequestFriends(t, static_cast<GetFriendType>(friendType)));
        })
        .Method("GetInitStatus", [](B* s, int t) { return static_cast<int>(s->GetInitStatus(t)); })
        .Method("StartAuthenticate", [](B* s) { s->StartAuthenticate(); })
        .Method("GetId", [](B* s) { return s->GetId(); })
        .Method("GetUserName", [](B* s) { return s->GetUserName(); })
        .Method("IsLogined", [](B* s) { return s->IsLogined(); })
        .Method("GetMsg", [](B* s) { return s->GetMsg(); })
        .Method("GetPlayerId", [](B* s) { return s->GetPlayerId(); })
        .Method("GetTeamId", [](B* s) { return s->GetTeamId(); })
        .Method("GetCurrCanUseId", [](B* s) { return s->GetCurrCanUseId(); })
        .Method("IsTokenExpired", [](B* s) { return s->IsTokenExpired(); })
        .Method("HasPermission", [](B* s, std::string p) { return s->HasPermission(p); })
        .Method("SetFriendPermission", [](B* s, int t) { s->SetFriendPermission(t); })
        // LogAppEvent(type, event, valueToSum or nil, parameters), LogPurchase(type, price, currency, parameters).
        .Method("LogAppEvent",
                [](B* s, int t, std::string logEvent, std::optional<double> valueToSum, std::optional<ScriptMap> params) {
                    // A nil sum stays absent, so the SDK can tell it from a sum of 0. Nil
                    // parameters become an empty map here, unlike in LogPurchase below.
                    s->LogAppEvent(t, logEvent,
                                   valueToSum ? std::optional<float>(static_cast<float>(*valueToSum)) : std::nullopt,
                                   ParamsOf(params));
                })
        .Method("LogPurchase",
                [](B* s, int t, double price, std::string currency, std::optional<ScriptMap> params) {
                    // The parameters stay optional in this call: nil is passed on as no value,
                    // while an empty table gives an empty map. The price is narrowed from Lua's
                    // double to float.
                    s->LogPurchase(t, static_cast<float>(price), currency,
                                   params ? std::optional<ParamMap>(ParamsOf(params)) : std::nullopt);
                })
        // Customer service and the store.
        .Method("GetStoreCountryCode", [](B* s) { return s->GetStoreCountryCode(); })
        .Method("GetUnreadMessageCount", [](B* s) { return s->GetUnreadMessageCount(); })
        .Method("SetLanguage", [](B* s, int code) { s->SetLanguage(code); })
        .Method("LoginCustomerService", [](B* s, std::string userId, std::string email, std::string name) {
            // The order is user id, email, name. All three are texts, so the binding cannot notice
            // swapped arguments. The help methods after it take their data through TableOf, where
            // nil counts as an empty table and nested tables are dropped.
            s->LoginCustomerService(userId, email, name);
        })
        .Method("LogoutCustomerService", [](B* s) { s->LogoutCustomerService(); })
        .Method("ShowFAQs", [](B* s, std::optional<ScriptMap> data) { s->ShowFAQs(TableOf(data)); })
        .Method("ShowConversations", [](B* s, std::optional<ScriptMap> data) { s->ShowConversations(TableOf(data)); })
        .Method("UpdateMetaData", [](B* s, std::optional<ScriptMap> data) { s->UpdateMetaData(TableOf(data)); })
        .Method("RequestUnreadMessageCount", [](B* s) { s->RequestUnreadMessageCount(); })
        .Method("IsAppInstalled", [](B* s, std::string p) { return s->IsAppInstalled(p); });
}

}  // namespace SDK
