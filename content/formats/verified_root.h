#pragma once
// FlatBuffers tables of content files are checked before they are read: the
// root of a buffer the verifier accepts, else null with an error line that
// names the entry.

#include <cstdint>
#include <flatbuffers/flatbuffers.h>
#include <span>
#include <string>
#include <string_view>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

template <class T>
const T* VerifiedRoot(std::span<const uint8_t> bytes, std::string_view entryName) {
    if (!config::FlatBufferVerifier::Verify<T>(bytes)) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "Content table " + std::string(entryName) + " is damaged and was not loaded");
        return nullptr;
    }
    return flatbuffers::GetRoot<T>(bytes.data());
}

}  // namespace AssetBundleMgr
