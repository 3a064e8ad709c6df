/*
 * Exposes the analytics managers to Lua and converts the values that cross between the two sides.
 * On the way in, Lua tables become JSON records or parameter maps; on the way out, records become
 * Lua tables for senders written in script. The script senders share ScriptSender, which builds
 * their arguments and handles Lua errors, while ScriptCallback and ScriptOf turn a Lua function
 * into a stored callback and back. InstallAnalyticsBindings first clears the callbacks left in
 * DataCollectManager, then registers the classes in the given environment.
 */
#include "services/analytics/analytics_bindings.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sdk_mgr.h"

#include "services/analytics/data_collect_manager.h"
#include "services/analytics/http_manager.h"
#include "services/analytics/ua_data_collect_manager.h"
#include "services/analytics/user_data_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/game_scene_bindings.h"

namespace {

// An ad record from Lua: "Revenue" keeps its number kind (a float stays a double).
nlohmann::json AdInfo(const Lua::LuaTable& t) {
    // Starts as an object, not a JSON null, so an invalid table still gives an empty record.
    nlohmann::json j = nlohmann::json::object();
    if (!t.IsValid()) return j;
    // A missing or nil Revenue leaves the key out. Otherwise the Lua kind decides: 2 is stored as
    // an integer, 2.0 as a double, and the text "2" stays a text.
    if (auto v = t.TryGet<Lua::LuaValue>(std::string("Revenue")); v && !v->IsNil()) {
        if (v->type() == Lua::LuaType::Number) j["Revenue"] = v->AsNumber();
        else if (v->type() == Lua::LuaType::Integer) j["Revenue"] = v->AsInteger();
        else j["Revenue"] = v->AsString();
    }
    // A name that is not a string is left out rather than converted.
    if (auto n = t.TryGet<Lua::LuaValue>(std::string("NetworkName")); n && n->type() == Lua::LuaType::String)
        j["NetworkName"] = n->AsString();
    return j;
}

// Report parameters from Lua: texts stay texts, numbers become single floats;
// any other value is refused.
std::optional<SDK::ParamMap> ParamsOf(const std::optional<std::map<std::string, Lua::LuaValue>>& table) {
    // Nil stays distinct from an empty table: the first gives no map, the second a map without
    // entries.
    if (!table) return std::nullopt;
    SDK::ParamMap out;
    for (const auto& [key, v] : *table) {
        if (v.type() == Lua::LuaType::String)
            out[key] = v.AsString();
        else if (v.type() == Lua::LuaType::Integer || v.type() == Lua::LuaType::Number)
            out[key] = static_cast<float>(v.AsNumber());
        else
            throw std::invalid_argument("report parameter \"" + key + "\" is neither a text nor a number");
    }
    return out;
}

// An event record from Lua: a table of fields (nil or a non-table: no fields).
DataCollectManager::Record RecordOf(const std::optional<Lua::LuaTable>& t) {
    if (!t || !t->IsValid()) return DataCollectManager::Record::object();
    DataCollectManager::Record r = Services::LuaTableToJson(*t);
    // A table can convert to something other than a JSON object; its content is then replaced by
    // an empty object, so callers can add and look up fields by name.
    return r.is_object() ? r : DataCollectManager::Record::object();
}

// Unlike RecordOf, this keeps "not given" apart from "given but empty": nil yields nullopt, which
// the bindings pass on as a null pointer, while an empty table yields an empty object.
std::optional<DataCollectManager::Record> OptionalRecordOf(const std::optional<Lua::LuaTable>& t) {
    if (!t || !t->IsValid()) return std::nullopt;
    return RecordOf(t);
}

// The scripts' senders: a Lua function behind each of the four callbacks,
// given the records as Lua tables (nil for a record not given). A script
// error is logged and the event is dropped; a call off the main thread, where
// no script may run, is dropped with a warning.
struct ScriptSender {
    // The function also supplies the Lua state in which its argument tables are built, so both
    // belong to the same machine.
    Lua::LuaFunction fn;
    lua_State* L() const { return fn.HostState(); }
    Lua::LuaValue Table(const DataCollectManager::Record* r) const {
        if (!r) return {};
        Lua::LuaTable t = Services::JsonToLuaTable(L(), *r);
        // The value is read from the top slot before the guard's destructor runs, because a return
        // value is built before the locals are destroyed.
        Lua::StackGuard g(L());
        t.Push(L());
        return Lua::LuaValue::FromStack(L(), -1);
    }
    // Runs the call (which builds the tables) so that no failure reaches the sender's caller.
    template <class R, class Run>
    R Guarded(const char* what, Run run) const {
        // An invalid function and a caught Lua error both end at the final return. R() is valid
        // for void too, so one template serves the senders that return nothing as well as
        // _getCommonData, which then yields an empty string.
        try {
            if (fn.IsValid()) return run();
        } catch (const Lua::LuaException& e) {
            ZBDebug::LogWarning(std::string("DataCollectManager ") + what + " dropped: " + e.what());
        }
        return R();
    }
};

// The script function gets the arguments in the order of the native callback. Here common and
// account may be null pointers and then arrive as nil, while the record is a reference and is
// always given.
struct ScriptCommonEvent : ScriptSender {
    void operator()(const std::string& name, const DataCollectManager::Record& record, bool needAccountFields,
                    const DataCollectManager::Record* common, const DataCollectManager::Record* account) const {
        // The tables are built inside the lambda, so a Lua error while converting a record is
        // caught just like one raised by the script. Capturing by reference is enough, since
        // Guarded runs the lambda before it returns.
        Guarded<void>("_sendCommonEvent",
                      [&] { fn.Call(name, Table(&record), needAccountFields, Table(common), Table(account)); });
    }
};
struct ScriptTidyEvent : ScriptSender {
    void operator()(const std::string& name, const DataCollectManager::Record& record, bool ignoreUserId,
                    bool needLevelField, const std::optional<std::string>& eventTime) const {
        Guarded<void>("_sendTidyEvent", [&] { fn.Call(name, Table(&record), ignoreUserId, needLevelField, eventTime); });
    }
};
// Carries no record, so no table is built and the script sees just the name and the two flags.
struct ScriptFtueEvent : ScriptSender {
    void operator()(const std::string& name, bool ignoreUserId, bool needLevelField) const {
        Guarded<void>("_sendFtueEvent", [&] { fn.Call(name, ignoreUserId, needLevelField); });
    }
};
// The one script callback with a result. All three records are optional here, including the custom
// one.
struct ScriptCommonData : ScriptSender {
    std::string operator()(bool needAccountFields, const DataCollectManager::Record* custom,
                           const DataCollectManager::Record* common, const DataCollectManager::Record* account) const {
        return Guarded<std::string>("_getCommonData", [&] {
            // The result is read as an optional so that a script may return nil. The caller sees
            // an empty string for nil, for an empty text and for a dropped call alike.
            auto text = fn.Call<std::optional<std::string>>(needAccountFields, Table(custom), Table(common), Table(account));
            return text.value_or(std::string());
        });
    }
};

// The Lua function a callback came from; nil for none or a native one.
template <class Adapter, class F>
Lua::LuaFunction ScriptOf(const F& f) {
    // target matches the exact stored type, not a base. ScriptOf must therefore name the same
    // adapter that ScriptCallback stored: asking for ScriptSender, or for another event's adapter,
    // would read a script's own function as nil.
    const Adapter* a = f ? f.template target<Adapter>() : nullptr;
    return a ? a->fn : Lua::LuaFunction();
}

// The counterpart of ScriptOf: wraps a Lua function in the adapter whose call operator fits the
// callback type F. An invalid function gives an empty F, which is how assigning nil in a script
// removes a sender.
template <class Adapter, class F>
F ScriptCallback(const Lua::LuaFunction& fn) {
    if (!fn.IsValid()) return nullptr;
    Adapter a;
    a.fn = fn;
    return F(a);
}

}  // namespace

void InstallAnalyticsBindings(Lua::Env& env) {
    // A new machine's scripts set their own senders: the functions of the
    // machine before it are gone, and their events take the native route.
    if (DataCollectManager* d = DataCollectManager::Instance()) {
        // These resets come before the class is registered below, so they cannot remove a sender
        // that the new scripts set. Without an instance there is nothing to reset.
        d->SetSendCommonEvent(nullptr);
        d->SetSendTidyEvent(nullptr);
        d->SetSendFtueEvent(nullptr);
        d->SetGetCommonData(nullptr);
    }
    // Flags that a script may omit arrive as empty optionals, and each lambda fills in the
    // default. Where a parameter is a plain bool, as in SendCommonEvent and SendTidyEvent, the
    // binding has no default for it. Lambdas also stand in where a Lua table must become a record
    // or an atomic must be read as a plain bool.
    Lua::Class<DataCollectManager>(env, "DataCollectManager")
        .StaticProperty("Instance", [] { return DataCollectManager::Instance(); })
        .Static("Init", [] { DataCollectManager::Init(); })
        .Method("SafeSendMessage",
                [](DataCollectManager* d, const std::string& name, const std::string& msg, std::optional<bool> ignoreUserId,
                   std::optional<bool> needLevelField, std::optional<std::string> eventTime) {
                    // Both flags default to false; eventTime is passed on as it came, so a missing
                    // time stays missing.
                    d->SafeSendMessage(name, msg, ignoreUserId.value_or(false), needLevelField.value_or(false), eventTime);
                })
        .Method("SendFtueDataCollect",
                [](DataCollectManager* d, const std::string& e, std::optional<std::string> r) {
                    // Nil and a missing second argument are the same here: both take the call
                    // without a result. SendFtueDeviceDataCollect below tells them apart, so the
                    // two cannot share this lambda.
                    if (r) d->SendFtueDataCollect(e, *r);
                    else d->SendFtueDataCollect(e);
                })
        // With one argument the record has no "ftue_result"; with two it always has one, nil or not.
        .Method("SendFtueDeviceDataCollect",
                [](DataCollectManager* d, const std::string& e) { d->SendFtueDeviceDataCollect(e); },
                [](DataCollectManager* d, const std::string& e, std::optional<std::string> r) {
                    d->SendFtueDeviceDataCollect(e, r);
                })
        // The record operations: the custom fields come as a Lua table.
        .Method("SafeSendEvent",
                [](DataCollectManager* d, const std::string& name, std::optional<Lua::LuaTable> record,
                   std::optional<bool> ignoreUserId, std::optional<bool> needLevelField,
                   std::optional<std::string> eventTime) {
                    // A nil record does not stop the event; it is sent with an empty set of
                    // fields.
                    d->SafeSendEvent(name, RecordOf(record), ignoreUserId.value_or(false), needLevelField.value_or(false),
                                     eventTime);
                })
        .Method("SendDataCollect",
                [](DataCollectManager* d, const std::string& name, std::optional<Lua::LuaTable> record,
                   std::optional<std::string> eventTime) { d->SendDataCollect(name, RecordOf(record), eventTime); })
        .Method("SendCommonEvent",
                [](DataCollectManager* d, const std::string& name, std::optional<Lua::LuaTable> record,
                   bool needAccountFields, std::optional<Lua::LuaTable> common, std::optional<Lua::LuaTable> account) {
                    // The converted records need names because the manager gets their addresses: c
                    // and a live until the lambda returns, and the pointers are valid just as
                    // long. Nil becomes a null pointer, an empty table a pointer to an empty
                    // object.
                    const auto c = OptionalRecordOf(common), a = OptionalRecordOf(account);
                    d->SendCommonEvent(name, RecordOf(record), needAccountFields, c ? &*c : nullptr, a ? &*a : nullptr);
                })
        .Method("SendTidyEvent",
                [](DataCollectManager* d, const std::string& name, std::optional<Lua::LuaTable> record, bool ignoreUserId,
                   bool needLevelField) { d->SendTidyEvent(name, RecordOf(record), ignoreUserId, needLevelField); })
        .Method("SendNetworkEvent",
                [](DataCollectManager* d, const std::string& name, std::optional<Lua::LuaTable> record) {
                    d->SendNetworkEvent(name, RecordOf(record));
                })
        .Method("GetCommonData",
                [](DataCollectManager* d, bool needAccountFields, std::optional<Lua::LuaTable> custom,
                   std::optional<Lua::LuaTable> common, std::optional<Lua::LuaTable> account) {
                    // Here custom is optional as well, so nil reaches the manager as a null
                    // pointer; the record of SendCommonEvent would become an empty object instead.
                    const auto u = OptionalRecordOf(custom), c = OptionalRecordOf(common), a = OptionalRecordOf(account);
                    return d->GetCommonData(needAccountFields, u ? &*u : nullptr, c ? &*c : nullptr, a ? &*a : nullptr);
                })
        .Method("SetUserid", &DataCollectManager::SetUserid)
        .Property("CSHaveSendUserOnline", [](DataCollectManager* d) { return d->CSHaveSendUserOnline.load(); },
                  [](DataCollectManager* d, bool v) { d->CSHaveSendUserOnline = v; })
        // The scripts' own senders; nil removes one.
        .Property("_sendCommonEvent",
                  [](DataCollectManager* d) { return ScriptOf<ScriptCommonEvent>(d->SendCommonEventCallback()); },
                  [](DataCollectManager* d, Lua::LuaFunction fn) {
                      // The setter and the getter above must use the same adapter, or a script
                      // could not read back the function it assigned. The same pairing holds for
                      // the three properties that follow.
                      d->SetSendCommonEvent(ScriptCallback<ScriptCommonEvent, DataCollectManager::SendCommonEventFun>(fn));
                  })
        .Property("_sendTidyEvent",
                  [](DataCollectManager* d) { return ScriptOf<ScriptTidyEvent>(d->SendTidyEventCallback()); },
                  [](DataCollectManager* d, Lua::LuaFunction fn) {
                      d->SetSendTidyEvent(ScriptCallback<ScriptTidyEvent, DataCollectManager::SendTidyEventFun>(fn));
                  })
        .Property("_sendFtueEvent",
                  [](DataCollectManager* d) { return ScriptOf<ScriptFtueEvent>(d->SendFtueEventCallback()); },
                  [](DataCollectManager* d, Lua::LuaFunction fn) {
                      d->SetSendFtueEvent(ScriptCallback<ScriptFtueEvent, DataCollectManager::SendFtueEventFun>(fn));
                  })
        .Property("_getCommonData",
                  [](DataCollectManager* d) { return ScriptOf<ScriptCommonData>(d->GetCommonDataCallback()); },
                  [](DataCollectManager* d, Lua::LuaFunction fn) {
                      d->SetGetCommonData(ScriptCallback<ScriptCommonData, DataCollectManager::DataCollectGetCommonDataFunc>(fn));
                  })
        .Method("SendFtueEvent",
                [](DataCollectManager* d, const std::string& name, std::optional<bool> ignoreUserId,
                   std::optional<bool> needLevelField) {
                    // needLevelField defaults to true here, unlike in SafeSendMessage and
                    // SafeSendEvent. A call with just a name therefore passes false for
                    // ignoreUserId and true for needLevelField.
                    d->SendFtueEvent(name, ignoreUserId.value_or(false), needLevelField.value_or(true));
                })
        .Method("CollectNetworkData", &DataCollectManager::CollectNetworkData)
        .Method("CollectDomainNameParseData", &DataCollectManager::CollectDomainNameParseData)
        .Method("UploadToAdjust", [](DataCollectManager* d, const std::string& name, std::optional<Lua::LuaTable> record) {
            d->UploadToAdjust(name, RecordOf(record));
        });

    // Instance hands out the address of the manager, so scripts work on the native object itself
    // and not on a copy. Most methods are bound by member pointer, which makes their C++
    // signatures part of what scripts see: changing a parameter changes the Lua call.
    // OnAdImpressionRevenue and FB_Purchase go through lambdas because their tables need AdInfo
    // and ParamsOf.
    Lua::Class<UADataCollectManager>(env, "UADataCollectManager")
        .StaticProperty("Instance", [] { return &UADataCollectManager::Instance(); })
        .Method("initialize", &UADataCollectManager::initialize)
        .Method("IsEnableLogPurchase", &UADataCollectManager::IsEnableLogPurchase)
        .Method("SetEnableLogPurchase", &UADataCollectManager::SetEnableLogPurchase)
        .Method("LogAdjustEvent", &UADataCollectManager::LogAdjustEvent)
        .Method("Activation", &UADataCollectManager::Activation)
        .Method("RoleLogin", &UADataCollectManager::RoleLogin)
        .Method("RoleCreate", &UADataCollectManager::RoleCreate)
        .Method("TutorialComplete", &UADataCollectManager::TutorialComplete)
        .Method("BindComplete", &UADataCollectManager::BindComplete)
        .Method("PurchaseIntention", &UADataCollectManager::PurchaseIntention)
        .Method("OnAddFive", &UADataCollectManager::OnAddFive)
        .Method("OnIntoBranch", &UADataCollectManager::OnIntoBranch)
        .Method("OnFollowSns", &UADataCollectManager::OnFollowSns)
        .Method("OnLevel", &UADataCollectManager::OnLevel)
        .Method("onAdImpression", &UADataCollectManager::onAdImpression)
        .Method("onAdTotalImpression", &UADataCollectManager::onAdTotalImpression)
        .Method("onLevelStart", &UADataCollectManager::onLevelStart)
        .Method("OnChapterUnlock", &UADataCollectManager::OnChapterUnlock)
        .Method("LogAdTotalImpressionToAdjust", &UADataCollectManager::LogAdTotalImpressionToAdjust)
        .Method("OnCoinUse", &UADataCollectManager::OnCoinUse)
        .Method("OnAdImpressionRevenue",
                [](UADataCollectManager* m, Lua::LuaTable t) { m->OnAdImpressionRevenue(AdInfo(t)); })
        .Method("PurchaseFirst", &UADataCollectManager::PurchaseFirst)
        .Method("Purchase", &UADataCollectManager::Purchase)
        .Method("FB_Purchase",
                [](UADataCollectManager* m, float price, const std::string& currency,
                   std::optional<std::map<std::string, Lua::LuaValue>> parameters) {
                    // The parameters are converted before the call, so a refused value means
                    // FB_Purchase is not reached at all. Nil is passed on as nullopt.
                    m->FB_Purchase(price, currency, ParamsOf(parameters));
                })
        .Method("AdjustCreateLogin", &UADataCollectManager::AdjustCreateLogin)
        .Method("AdjustLoadConfig", &UADataCollectManager::AdjustLoadConfig)
        .Method("AdjustLoadLocals", &UADataCollectManager::AdjustLoadLocals)
        .Method("AdjustCheckSyncData", &UADataCollectManager::AdjustCheckSyncData)
        .Method("AdjustAutoStartGame", &UADataCollectManager::AdjustAutoStartGame)
        .Method("GetAdUnit", &UADataCollectManager::GetAdUnit);

    // BoardName and boardName are two script names for one field, so a write through either shows
    // in both. password is bound as a property that goes through GetUserPassword and
    // SetUserPassword, unlike the plain fields beside it, and so acts the same as calling those
    // methods. GetUserName takes an omitted flag as false, and SetUserName accepts nil, which
    // reaches the manager as an empty optional.
    Lua::Class<UserDataManager>(env, "UserDataManager")
        .StaticProperty("Instance", [] { return &UserDataManager::Instance(); })
        .Method("SetPlayerName", &UserDataManager::SetPlayerName)
        .Method("GetUserName", [](UserDataManager* u, std::optional<bool> mail) { return u->GetUserName(mail.value_or(false)); })
        .Method("SetUserName", [](UserDataManager* u, std::optional<std::string> n) { u->SetUserName(std::move(n)); })
        .Method("GetUserID", &UserDataManager::GetUserID)
        .Method("SetUserID", &UserDataManager::SetUserID)
        .Method("GetUserPassword", [](UserDataManager* u) { return u->GetUserPassword(); })
        .Method("SetUserPassword", &UserDataManager::SetUserPassword)
        .Property("BoardName", [](UserDataManager* u) { return u->boardName; },
                  [](UserDataManager* u, std::string v) { u->boardName = std::move(v); })
        .Field("userID", &UserDataManager::userID)
        .Field("name", &UserDataManager::name)
        .Field("boardName", &UserDataManager::boardName)
        .Field("dogName", &UserDataManager::dogName)
        .Field("catName", &UserDataManager::catName)
        .Property("password", [](UserDataManager* u) { return u->GetUserPassword(); },
                  [](UserDataManager* u, std::string v) { u->SetUserPassword(std::move(v)); });

    // Uses the same environment, so a host that calls InstallAnalyticsBindings needs no separate
    // call for these.
    InstallHttpManagerBindings(env);
}
