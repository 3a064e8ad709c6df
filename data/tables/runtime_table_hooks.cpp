/*
 * Puts two callbacks into the runtime, one that loads the worlds table and one that tests whether
 * a table key exists. A load takes a holder from the manager and wraps it in a source that copies
 * rows out on demand and keeps the holder until Dispose. Both callbacks keep a plain pointer to
 * the manager, so it must outlive them or they must be replaced first.
 */
#include "data/tables/runtime_table_hooks.h"

#include <memory>

#include "data/tables/world_config_table_generated.h"
#include "runtime/core/world_config_table_instance.h"
#include "runtime/platform/game_utility.h"

namespace config {

namespace {
// Keeps a missing string apart from an empty one: null gives nullopt, a stored "" gives an empty
// string.
std::optional<std::string> Text(const flatbuffers::String* s) {
    if (!s) return std::nullopt;
    return s->str();
}

class WorldConfigTableSource final : public Global::IWorldConfigTable {
public:
    explicit WorldConfigTableSource(FlatbufferObjManager::Holder<WorldTables::WorldConfigTable> h) : holder_(std::move(h)) {}
    bool IsValid() const override { return holder_ && holder_->isVaild() && holder_->table; }
    int DataLength() const override {
        // A table without a Data vector counts as zero rows but stays valid, so an empty table
        // still loads.
        if (!IsValid() || !holder_->table->Data()) return 0;
        return static_cast<int>(holder_->table->Data()->size());
    }
    std::optional<Global::WorldConfigRow> Data(int index) const override {
        // DataLength() is 0 for an invalid source, so this check also guards the holder_ access
        // below.
        if (index < 0 || index >= DataLength()) return std::nullopt;
        const WorldTables::WorldConfig* r = holder_->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
        if (!r) return std::nullopt;
        Global::WorldConfigRow row;
        row.WorldID = r->WorldID();
        row.AreaLocation = Text(r->AreaLocation());
        row.NavLinkPoint = Text(r->NavLinkPoint());
        row.NpcToNavType = Text(r->NpcToNavType());
        row.NavTypeToRegion = Text(r->NavTypeToRegion());
        return row;
    }
    void Dispose() override {
        if (holder_) holder_->Dispose();
        // After the reset IsValid() is false, so a second Dispose does nothing and later reads see
        // no rows.
        holder_.reset();
    }

private:
    FlatbufferObjManager::Holder<WorldTables::WorldConfigTable> holder_;
};

// The name is taken by value so that the coroutine owns its copy; a reference could dangle once
// the caller's string is gone.
Framework::Tasks::Task<std::shared_ptr<Global::IWorldConfigTable>> LoadWorlds(FlatbufferObjManager* manager,
                                                                            std::string name) {
    auto holder = manager->LoadNativeBinaryTableAsync<WorldTables::WorldConfigTable>(name, {}, false).get();
    std::shared_ptr<Global::IWorldConfigTable> source;
    // A failed load leaves source null, and that null is what the caller receives.
    if (holder) source = std::make_shared<WorldConfigTableSource>(std::move(holder));
    co_return source;
}
}  // namespace

void InstallRuntimeTableHooks(FlatbufferObjManager& manager) {
    FlatbufferObjManager* m = &manager;
    Global::WorldConfigTableInstance::SetTableLoader([m](const std::string& name) { return LoadWorlds(m, name); });
    Core::GameUtility::SetTableExists([m](const std::string& key) { return m->ExistEntryAddress(key); });
}

}  // namespace config
