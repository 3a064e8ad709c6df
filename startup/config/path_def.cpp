/*
 * Builds the content folder paths from the engine's two base folders and serves them from one
 * shared set. Init must run before the getters, which return empty texts until then. The archive
 * constants don't depend on Init.
 */
#include "startup/config/path_def.h"

#include <mutex>

#include "engine/application.h"

#ifndef TESSILY_UNZIP_KEY
// Used only when the build defines no value of its own; the same holds for the byte below.
#define TESSILY_UNZIP_KEY ""
#endif
#ifndef TESSILY_UNZIP_KEY_BYTE
#define TESSILY_UNZIP_KEY_BYTE 0
#endif

namespace {
struct Roots {
    std::string app, streaming, unpack, update, cache, tempAb;
};
std::mutex g_pathDefMutex;
Roots g_roots;
}  // namespace

void PathDef::Init() {
    // Filled outside the lock, so the engine calls don't run while it is held.
    Roots r;
    r.app = engine::Application::streamingAssetsPath();
    r.streaming = r.app + "/base.package";
    const std::string data = engine::Application::persistentDataPath();
    r.unpack = data + "/assets";
    r.update = data + "/assets";
    r.cache = data + "/cache";
    r.tempAb = data + "/abTmp";
    std::lock_guard<std::mutex> lock(g_pathDefMutex);
    g_roots = std::move(r);
}

// Set once at start-up on the main thread and read afterwards.
const std::string& PathDef::APP_STREAMING_ASSET_PATH() { return g_roots.app; }
const std::string& PathDef::STREAMING_ASSETS_PATH() { return g_roots.streaming; }
const std::string& PathDef::UNPACK_DATA_PATH() { return g_roots.unpack; }
const std::string& PathDef::UPDATE_DATA_PATH() { return g_roots.update; }
const std::string& PathDef::CACHE_PATH() { return g_roots.cache; }
const std::string& PathDef::TEMP_AB_PATH() { return g_roots.tempAb; }

std::string PathDef::unZipKey() { return TESSILY_UNZIP_KEY; }
unsigned char PathDef::key() { return static_cast<unsigned char>(TESSILY_UNZIP_KEY_BYTE); }
