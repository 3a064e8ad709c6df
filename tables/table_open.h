#pragma once
// Opening a table for a native reader: the loader verifies the root before it
// hands out a holder, and a file that fails counts as missing (the loader's
// one log line names the table, the root type and the reason).

#include <string>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/log_console.h"

namespace tables {

template <class T>
using TableHolder = config::FlatbufferObjManager::Holder<T>;

// A valid holder with one reference the caller owns, or null.
template <class T>
TableHolder<T> OpenTable(config::FlatbufferObjManager& manager, const std::string& name, bool fromAssets = true,
                         bool tryGet = false) {
    TableHolder<T> h = manager.GetObject<T>(name, fromAssets, tryGet);
    if (h && (!h->isVaild() || h->table == nullptr)) {
        // The local-file route reports nothing of its own.
        engine::LogConsole::Write(engine::LogType::Warning,
                                  name + ": not a table of " + h->TypeName() + ", treated as missing");
        h->Dispose();
        return nullptr;
    }
    return h;
}

// Gives the caller's reference back.
template <class T>
void CloseTable(TableHolder<T>& holder) {
    if (holder) holder->Dispose();
    holder.reset();
}

}  // namespace tables
