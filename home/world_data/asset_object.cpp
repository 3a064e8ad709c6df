/*
 * Loads one asset through the bundle loader and moves the object between Nil, Loading and Ready. A
 * load takes a new ticket, and an asynchronous completion gets through only while that ticket is
 * still current. The subclass hook then takes the asset: success makes the object Ready and tells
 * the queued listeners, while failure releases everything back to Nil.
 */
#include "home/world_data/asset_object.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "content/loading/bundle_asset_loader.h"
#include "engine/log_console.h"

namespace home {

AssetObject::~AssetObject() {
    // A request still in flight must not call back into a destroyed object.
    ++*_loadTicket;
    if (_request) _request->Release();
}

bool AssetObject::LoadAsset(const std::string& assetPath, const std::string& assetType) {
    if (_request) {
        _request->Release();
        _request = nullptr;
    }
    // Listeners queued during an earlier load stay queued here, so they are told when the
    // replacement load becomes ready.
    ChangeState(StreamObjState::Loading);
    // Each load has its own number: if a first load took 1 and a second took 2, a late completion
    // of the first compares 2 with 1 and returns.
    const uint64_t ticket = ++*_loadTicket;
    // Held weakly so that destroying the object expires it; the completion checks this before it
    // touches the object.
    std::weak_ptr<uint64_t> current = _loadTicket;
    engine::AssetRequestPtr request;
    if (SupportSyncLoadAsset) {
        request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(assetPath, assetType, {});
        // Must be set before the call below, which ignores a request that is not the current one.
        _request = request;
        if (request) OnLoadAssetFinish(request);
    } else {
        request = AssetBundleMgr::BundleAssetLoader::LoadAssetAsync(
            assetPath, assetType, [this, ticket, current](engine::Object*, const engine::AssetRequestPtr& r) {
                const auto held = current.lock();
                if (!held || *held != ticket) return;  // released, reloaded or destroyed since
                OnLoadAssetFinish(r);
            });
        _request = request;
        // A load that failed at once has called back before it was current.
        if (request && request->isDone()) OnLoadAssetFinish(request);
    }
    if (!request) {
        ReleaseAssetHandle();
        return false;
    }
    // True means a request was made, not that it succeeded: one that failed at once has already
    // put the state back to Nil.
    return true;
}

void AssetObject::OnLoadAssetFinish(const engine::AssetRequestPtr& request) {
    // The state check also makes a second call for the same request harmless.
    if (!request || request != _request || _state != StreamObjState::Loading) return;
    if (request->succeeded() && OnLoadAssetFinishInternal(*request))
        ChangeState(StreamObjState::Ready);
    else
        ReleaseAssetHandle();
}

// A subclass that does not override this has its load released before the throw, so the object is
// not left in Loading.
bool AssetObject::OnLoadAssetFinishInternal(engine::AssetRequest&) {
    ReleaseAssetHandle();
    throw std::logic_error(std::string(" ") + typeid(*this).name() + " LoadAssetInternal ");
}

bool AssetObject::ChangeState(StreamObjState state) {
    if (state == _state) return false;
    _state = state;
    ++s_stateGeneration;
    if (state != StreamObjState::Ready) return true;
    // The list is moved out first, so a listener that registers or unregisters from inside its
    // call cannot invalidate the loop.
    std::vector<IStreamObjListener*> told;
    told.swap(_listeners);
    for (IStreamObjListener* l : told)
        if (l != nullptr && l->Valid()) Tell(l);
    _listeners.clear();
    return true;
}

// Exceptions stop here, so one failing listener neither keeps the others from being told nor
// escapes into the loader.
void AssetObject::Tell(IStreamObjListener* l) {
    // A listener that registers again while it is being told is not told twice.
    if (std::find(_telling.begin(), _telling.end(), l) != _telling.end()) return;
    _telling.push_back(l);
    try {
        l->OnStreamReady();
    } catch (const std::exception& e) {
        engine::LogConsole::Write(engine::LogType::Error, std::string("AssetObject listener failed: ") + e.what());
    } catch (...) {
        engine::LogConsole::Write(engine::LogType::Error, "AssetObject listener failed");
    }
    // Searched for again because nested calls may have grown the vector and moved its elements.
    _telling.erase(std::find(_telling.begin(), _telling.end(), l));
}

bool AssetObject::RegisterListener(IStreamObjListener* listener) {
    if (listener == nullptr) return false;
    if (_state == StreamObjState::Ready) {
        Tell(listener);
        return true;
    }
    if (_state == StreamObjState::Loading) {
        if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
            _listeners.push_back(listener);
        return true;
    }
    // Nothing is loading, so the listener is not kept and has to register again once a load has
    // started.
    return false;
}

void AssetObject::UnregisterListener(IStreamObjListener* listener) {
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

// Waiting listeners are dropped without being told.
void AssetObject::ReleaseAssetHandle() {
    _listeners.clear();
    // The state is set directly below, not through ChangeState, so the generation has to be raised
    // here.
    if (_state != StreamObjState::Nil) ++s_stateGeneration;
    _state = StreamObjState::Nil;
    ++*_loadTicket;
    if (_request) {
        // Moved out first, so whatever Release runs finds the object already in Nil and without a
        // request.
        auto r = std::move(_request);
        _request = nullptr;
        r->Release();
    }
}

}  // namespace home
