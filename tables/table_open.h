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

// One reference to an open table, given back when it goes.
template <class T>
class KeptTable {
public:
    KeptTable() = default;
    explicit KeptTable(TableHolder<T> holder) : h_(std::move(holder)) {}
    static KeptTable Open(config::FlatbufferObjManager& manager, const std::string& name, bool fromAssets = true,
                          bool tryGet = false) {
        return KeptTable(OpenTable<T>(manager, name, fromAssets, tryGet));
    }
    ~KeptTable() { reset(); }
    KeptTable(const KeptTable&) = delete;
    KeptTable& operator=(const KeptTable&) = delete;
    KeptTable(KeptTable&& o) noexcept : h_(std::move(o.h_)) {}
    KeptTable& operator=(KeptTable&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::move(o.h_);
        }
        return *this;
    }

    void reset() { CloseTable(h_); }
    explicit operator bool() const { return h_ != nullptr; }
    config::BlobTable<T>* operator->() const { return h_.get(); }
    config::BlobTable<T>& operator*() const { return *h_; }
    const config::BlobTable<T>* get() const { return h_.get(); }

private:
    TableHolder<T> h_;
};

}  // namespace tables
