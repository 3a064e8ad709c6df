#pragma once
// FlatBuffers tables of content files are checked before they are read: the
// root of a buffer the verifier accepts, else null with an error line that
// names the entry.

#include <cstdint>
#include <flatbuffers/flatbuffers.h>
#include <span>
#include <string>
#include <string_view>

#include "engine/log_console.h"

namespace AssetBundleMgr {

template <class T>
const T* VerifiedRoot(std::span<const uint8_t> bytes, std::string_view entryName) {
    flatbuffers::Verifier::Options options;
    options.max_depth = 64;
    options.max_tables = 50000000;
    flatbuffers::Verifier verifier(bytes.data(), bytes.size(), options);
    if (bytes.size() < 4 || !verifier.VerifyBuffer<T>(nullptr)) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "Content table " + std::string(entryName) + " is damaged and was not loaded");
        return nullptr;
    }
    return flatbuffers::GetRoot<T>(bytes.data());
}

}  // namespace AssetBundleMgr
