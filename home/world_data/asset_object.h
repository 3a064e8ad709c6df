#pragma once
// Holds one streamed asset: its content-loader request and the Nil,
// Loading, Ready state, and tells waiting listeners once when it is ready.
// A completion of a request that is no longer the current one (released,
// or replaced by a second load) is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset_package.h"

namespace home {

enum class StreamObjState : int32_t { Nil = 0, Loading = 1, Ready = 2, Unloading = 3 };

class IStreamObjListener {
public:
    virtual ~IStreamObjListener() = default;
    virtual void OnStreamReady() = 0;
    virtual bool Valid() const = 0;
};

class AssetObject {
public:
    static inline bool SupportSyncLoadAsset = false;

    virtual ~AssetObject();

    bool LoadAsset(const std::string& assetPath, const std::string& assetType);
    // True when the listener was told at once (Ready) or queued (Loading).
    bool RegisterListener(IStreamObjListener* listener);
    void UnregisterListener(IStreamObjListener* listener);
    void ReleaseAssetHandle();
    StreamObjState ObjState() const { return _state; }
    // Raised by every state change of any asset object, so a reader can tell
    // that nothing changed since it last looked (main thread).
    static uint64_t StateGeneration() { return s_stateGeneration; }
    bool ChangeState(StreamObjState state);

protected:
    // The subclass takes its asset; false drops the load.
    virtual bool OnLoadAssetFinishInternal(engine::AssetRequest& request);
    void OnLoadAssetFinish(const engine::AssetRequestPtr& request);

private:
    void Tell(IStreamObjListener* listener);

    engine::AssetRequestPtr _request;
    std::vector<IStreamObjListener*> _telling;
    StreamObjState _state = StreamObjState::Nil;
    static inline uint64_t s_stateGeneration = 0;
    std::vector<IStreamObjListener*> _listeners;
    // Advanced on every load and release, so a late completion finds itself
    // stale; shared with the completion, which outlives a destroyed object.
    std::shared_ptr<uint64_t> _loadTicket = std::make_shared<uint64_t>(0);
};

}  // namespace home
