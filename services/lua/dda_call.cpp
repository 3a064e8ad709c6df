/*
 * Carries difficulty-adjustment calls both ways between the core and the Lua scripts. Questions
 * come from the core's bridge through the handlers set in InstallDDACallBindings and reach the
 * script function that SetLuaCallback stored; before that call they go nowhere. Answers enter
 * through OnDDATrigger, become a typed record in TransDDAData, get the level's current swap number
 * and go on to the bridge. Both directions share the single DDACall instance, which holds the
 * script table, its function and the start flag.
 */
#include "services/lua/dda_call.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "match3/scene/game_scene.h"
#include "match3/states/dda_bridge.h"
#include "match3/states/dda_data.h"
#include "match3/states/dda_manager.h"
#include "match3/view/game_view_logic.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/game_scene_bindings.h"

namespace Services {

namespace {

// Keeps the low 32 bits of the script's 64-bit integer, so 4294967297 arrives as 1.
int32_t IntOf(const Lua::LuaValue& v) { return static_cast<int32_t>(v.AsInteger()); }

template <class V>
V Field(const Lua::LuaTable& t, const char* key, V fallback) {
    // A field that TryGet cannot deliver as V takes the fallback, so scripts may leave fields out.
    return t.TryGet<V>(std::string(key)).value_or(fallback);
}

// Lua arrays count from 1, hence the loop bounds. An entry that gives no integer becomes 0 instead
// of being skipped, so later entries keep their positions. An invalid table gives an empty list.
std::vector<int32_t> ArrayOf(const Lua::LuaTable& t) {
    std::vector<int32_t> out;
    if (!t.IsValid()) return out;
    const int64_t n = t.Length();
    for (int64_t i = 1; i <= n; ++i) out.push_back(static_cast<int32_t>(t.TryGet<int64_t>(i).value_or(0)));
    return out;
}

// Gives 0 when there is no scene or no view, so an answer that arrives outside a level still gets
// a number.
int32_t ViewEnterSwapNum() {
    Core::GameScene* scene = Core::GameScene::Instance;
    Core::GameViewLogic* view = scene != nullptr ? scene->GetGameViewLogic() : nullptr;
    return view != nullptr ? view->gameViewData.enterSwapNum : 0;
}

}  // namespace

DDACall& DDACall::Instance() {
    static DDACall instance;
    return instance;
}

void DDACall::SetLuaCallback(Lua::LuaTable table) {
    luaCallbackTable = table;
    // Cleared before the checks, so an invalid table or one without "CheckDDA" also removes the
    // function set earlier.
    checkDDADelegate = nullptr;
    if (!table.IsValid()) return;
    // The function is looked up once, here. A script that later assigns another "CheckDDA" to the
    // same table must call SetLuaCallback again for it to take effect.
    if (auto fn = table.TryGet<Lua::LuaFunction>(std::string("CheckDDA")); fn && fn->IsValid())
        checkDDADelegate = fn->Cast<void(Lua::LuaTable, int32_t)>();
}

void DDACall::CheckDDA(int32_t kind) {
    // The table goes first, as the self argument of a function declared with a colon. The test
    // matters because calling an empty std::function throws.
    if (checkDDADelegate) checkDDADelegate(luaCallbackTable, kind);
}

void DDACall::SetDDAOpenLog(bool open) { Core::DDAManager::Instance().SetDDAOpenLog(open); }

// Kinds 1 and 2 take the bare value as a number, 6 takes an array, and the others a table with
// named fields. Where named fields are expected, a value that is not a table still gives a record,
// with its default values; null is kept for unknown kinds. The swap number is not set here.
std::shared_ptr<Core::DDAData> DDACall::TransDDAData(int32_t kind, const Lua::LuaValue& value) {
    using namespace Core;
    const bool isTable = value.type() == Lua::LuaType::Table;
    const Lua::LuaTable t = isTable ? value.AsTable() : Lua::LuaTable();
    switch (kind) {
        case 1: {
            auto r = std::make_shared<ChangeSeedData>();
            r->seed = IntOf(value);
            return r;
        }
        case 2: {
            auto r = std::make_shared<AddStepData>();
            r->addStep = IntOf(value);
            return r;
        }
        case 3:
        case 4: {
            auto r = std::make_shared<RemoveWeightData>();
            if (isTable) {
                r->open = Field<bool>(t, "open", false);
                r->num = static_cast<int32_t>(Field<int64_t>(t, "num", 0));
                // Kinds 3 and 4 share a record type and differ only here: {open=true, num=2,
                // step=5} sets step to 5 for kind 4, while kind 3 ignores it.
                if (kind == 4) r->step = static_cast<int32_t>(Field<int64_t>(t, "step", 0));
            }
            return r;
        }
        case 5: {
            auto r = std::make_shared<SequenceDropData>();
            if (isTable) {
                r->open = Field<bool>(t, "open", false);
                // When closed, step and weights are not read and keep their defaults, even if the
                // script sent them.
                if (r->open) {
                    r->step = static_cast<int32_t>(Field<int64_t>(t, "step", 0));
                    r->weights = ArrayOf(Field<Lua::LuaTable>(t, "weights", Lua::LuaTable()));
                }
            }
            return r;
        }
        case 6: {
            auto r = std::make_shared<PreEffectsData>();
            // There is no isTable test in this case: a value of another type arrives as the
            // default table, and the validity test in ArrayOf deals with it.
            r->data = ArrayOf(t);
            return r;
        }
        case 7: {
            auto r = std::make_shared<ChangeWeightData>();
            if (isTable) {
                r->open = Field<bool>(t, "open", false);
                r->reducerate3 = static_cast<int32_t>(Field<int64_t>(t, "reducerate3", 0));
                r->reducerate4 = static_cast<int32_t>(Field<int64_t>(t, "reducerate4", 0));
                r->reduceTimes = static_cast<int32_t>(Field<int64_t>(t, "reduceTimes", 0));
            }
            return r;
        }
        default: return nullptr;
    }
}

void DDACall::OnDDATrigger(int32_t kind, const Lua::LuaValue& value) {
    std::shared_ptr<Core::DDAData> record = TransDDAData(kind, value);
    // Thrown before the bridge is touched, so an unknown kind changes nothing in the level.
    if (record == nullptr) throw std::invalid_argument("DDACall.OnDDATrigger: unknown kind " + std::to_string(kind));
    // Has to happen before the move below, which gives the record away.
    record->enterSwapNum = ViewEnterSwapNum();
    // The kind travels beside the record because the record's type alone cannot tell 3 from 4.
    Core::DDABridge::Instance().OnDDATrigger(kind, std::move(record));
}

// The bridge's handlers stay installed. They look up the instance at each call, so after this
// CheckDDA does nothing and IsCanCheckDDA answers false until both are set up again.
void DDACall::Reset() {
    luaCallbackTable = Lua::LuaTable();
    checkDDADelegate = nullptr;
    isQASceneStarted = false;
}

namespace {
// The record as the scripts read it back: a table of its fields.
nlohmann::json DDADataJson(const Core::DDAData& record) {
    using namespace Core;
    // Present for every record; a type matching none of the casts below yields a table with this
    // field alone.
    nlohmann::json j = {{"enterSwapNum", record.enterSwapNum}};
    if (const auto* r = dynamic_cast<const ChangeSeedData*>(&record)) {
        j["seed"] = r->seed;
    } else if (const auto* r = dynamic_cast<const AddStepData*>(&record)) {
        j["addStep"] = r->addStep;
    } else if (const auto* r = dynamic_cast<const RemoveWeightData*>(&record)) {
        // update merges into the object, so enterSwapNum stays. For kind 3, step shows the
        // record's default because the conversion never set it.
        j.update({{"open", r->open}, {"num", r->num}, {"step", r->step}});
    } else if (const auto* r = dynamic_cast<const SequenceDropData*>(&record)) {
        j.update({{"open", r->open}, {"step", r->step}, {"weights", r->weights}});
    } else if (const auto* r = dynamic_cast<const PreEffectsData*>(&record)) {
        j["data"] = r->data;
    } else if (const auto* r = dynamic_cast<const ChangeWeightData*>(&record)) {
        j.update({{"open", r->open},
                  {"reducerate3", r->reducerate3},
                  {"reducerate4", r->reducerate4},
                  {"reduceTimes", r->reduceTimes}});
    }
    return j;
}
}  // namespace

void InstallDDACallBindings(Lua::Env& env) {
    Lua::Class<DDACall>(env, "DDACall")
        .StaticProperty("Instance", [] { return &DDACall::Instance(); })
        .Method("SetLuaCallback", [](DDACall* c, Lua::LuaTable t) { c->SetLuaCallback(t); })
        .Method("CheckDDA", [](DDACall* c, int32_t kind) { c->CheckDDA(kind); })
        .Method("IsCanCheckDDA", [](DDACall* c) { return c->IsCanCheckDDA(); })
        .Method("SetDDAOpenLog", [](DDACall* c, bool open) { c->SetDDAOpenLog(open); })
        .Method("OnDDATrigger", [](DDACall* c, int32_t kind, Lua::LuaValue v) { c->OnDDATrigger(kind, v); })
        .Method("TransDDAData", [L = env.L()](DDACall* c, int32_t kind, Lua::LuaValue v) {
            // Converts without sending anything to the bridge, so enterSwapNum in the result is
            // the record's default and not the level's current count.
            const std::shared_ptr<Core::DDAData> record = c->TransDDAData(kind, v);
            // An unknown kind gives a default LuaTable here, whereas OnDDATrigger throws for it.
            return record != nullptr ? JsonToLuaTable(L, DDADataJson(*record)) : Lua::LuaTable();
        });
    // The level's goal progress for the scripts' decisions, 0 to 1.
    Lua::Class<Core::DDAManager>(env, "DDAManager")
        .StaticProperty("Instance", [] { return &Core::DDAManager::Instance(); })
        .Method("GetDDATargetsProgress", [](Core::DDAManager* m) { return m->GetDDATargetsProgress(); });
    // The core asks through these two handlers, which capture nothing and so hold no Lua state
    // themselves; what they reach depends on the DDACall instance at the time of the call.
    Core::DDABridge::Instance().checkDDACall.Set([](int32_t kind) { DDACall::Instance().CheckDDA(kind); });
    Core::DDABridge::Instance().isCanCheckDdaCall.Set([] { return DDACall::Instance().IsCanCheckDDA(); });
}

}  // namespace Services
