/*
 * Serves sprites, atlases, prefabs and raw bytes from maps that a test fills. Each accepted load
 * passes through Request, which logs a "kind:path" text and keeps the handle. Synchronous loads
 * finish before they return; the asynchronous ones, except LoadAtlasAsync, queue a closure that
 * Flush runs. Sprites and prefabs are looked up when the closure runs, so one added between the
 * request and Flush is still found. A missing one reaches the callback as null, with the handle's
 * result left at 1.
 */
#pragma once
// Test support: content loaders over in-memory assets. Templates are scene
// objects kept inactive under a holder; asynchronous loads complete when the
// test calls Flush (in request order); every request is recorded.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/renderer.h"
#include "engine/sprite_atlas.h"
#include "ui/framework/ui_hooks.h"

namespace ui::testing {

class MemoryRequest final : public ILoadRequest {
public:
    // Only noted for the test to check: a released request still completes, and its callback still
    // runs.
    void Release() override { released = true; }
    bool isDone() const override { return done; }
    int32_t status() const override { return done ? 1 : 0; }
    int32_t result() const override { return resultCode; }
    std::string error() const override { return errorText; }
    bool done = false;
    bool released = false;
    // Stays 1 unless LoadRawFileSync misses its path, which sets 2, or a test changes it.
    int32_t resultCode = 1;
    std::string errorText;
};

class MemoryUIAssets final : public IUIAssetLoader {
public:
    MemoryUIAssets() {
        holder = engine::GameObject::Create("templates");
        holder->SetActive(false);
    }
    // A template object at that path (moved under the inactive holder).
    engine::GameObject* AddTemplate(const std::string& path, engine::GameObject* go) {
        go->transform()->SetParent(holder->transform(), false);
        templates[path] = go;
        return go;
    }
    void AddSprite(const std::string& path) { sprites[path] = std::make_shared<engine::Sprite>(path); }

    // Covers sprites and templates only; atlas names and raw paths answer false.
    bool IsKnownAsset(const std::string& path) override { return sprites.count(path) || templates.count(path); }
    LoadRequestPtr LoadSpriteAsync(const std::string& path, SpriteDone done) override {
        auto r = Request("sprite:" + path);
        // Finish comes first, so the callback already sees isDone() as true.
        pending.push_back([this, r, path, done] { Finish(r), done(Sprite(path), r); });
        return r;
    }
    LoadRequestPtr LoadSpriteSync(const std::string& path, SpriteDone done) override {
        auto r = Request("sprite:" + path);
        Finish(r);
        // The callback runs before the caller has the returned handle, so it must use the one
        // passed to it.
        done(Sprite(path), r);
        return r;
    }
    // Delivers at once, before returning, so Flush neither runs nor counts it.
    LoadRequestPtr LoadAtlasAsync(const std::string& atlasName, AtlasDone done) override {
        auto r = Request("atlas:" + atlasName);
        auto it = atlases.find(atlasName);
        AtlasPtr a = it == atlases.end() ? nullptr : it->second;
        Finish(r);
        done(a, r);
        return r;
    }
    LoadRequestPtr LoadAtlasSpriteAsync(const std::string& atlasName, const std::string& spriteName,
                                        SpriteDone done) override {
        auto r = Request("atlasSprite:" + atlasName + "/" + spriteName);
        pending.push_back([this, r, atlasName, spriteName, done] {
            Finish(r);
            auto it = atlases.find(atlasName);
            done(it == atlases.end() ? nullptr : it->second->GetSprite(spriteName), r);
        });
        return r;
    }
    LoadRequestPtr LoadPrefabAsync(const std::string& path, bool instantiate, PrefabDone done) override {
        auto r = Request("prefab:" + path);
        pending.push_back([this, r, path, instantiate, done] {
            Finish(r);
            done(Make(path, instantiate), r);
        });
        return r;
    }
    LoadRequestPtr LoadPrefabSync(const std::string& path, bool instantiate, PrefabDone done) override {
        auto r = Request("prefab:" + path);
        Finish(r);
        done(Make(path, instantiate), r);
        return r;
    }
    LoadRequestPtr LoadRawFileSync(const std::string& path, std::vector<uint8_t>& bytes) override {
        // A refusal comes before Request, so it leaves no trace in requests or made.
        if (refuseRaw) return nullptr;
        auto r = Request("raw:" + path);
        Finish(r);
        auto it = raw.find(path);
        // On a miss the caller's bytes keep their old content.
        if (it == raw.end()) {
            r->resultCode = 2;
            r->errorText = "not found";
        } else {
            bytes = it->second;
        }
        return r;
    }
    // Has no callback and hands over no bytes: the handle just turns done at Flush, whether or not
    // raw has the path.
    LoadRequestPtr LoadRawFileAsync(const std::string& path) override {
        auto r = Request("raw:" + path);
        pending.push_back([r] { Finish(r); });
        return r;
    }

    // Completes the asynchronous loads asked so far; returns how many.
    int Flush() {
        int n = 0;
        while (!pending.empty()) {
            // Taken off the queue before it runs, because a callback may queue further loads.
            // Those run in this same Flush and are counted: one prefab whose callback asks for two
            // sprites gives 3.
            auto f = std::move(pending.front());
            pending.pop_front();
            f();
            ++n;
        }
        return n;
    }

    engine::GameObject* holder = nullptr;
    std::map<std::string, engine::GameObject*> templates;
    std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites;
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> atlases;
    std::map<std::string, std::vector<uint8_t>> raw;
    bool refuseRaw = false;
    std::vector<std::string> requests;
    // Parallel to requests: made[i] is the handle of requests[i].
    std::vector<std::shared_ptr<MemoryRequest>> made;
    std::deque<std::function<void()>> pending;

private:
    std::shared_ptr<MemoryRequest> Request(std::string what) {
        requests.push_back(std::move(what));
        auto r = std::make_shared<MemoryRequest>();
        made.push_back(r);
        return r;
    }
    static void Finish(const std::shared_ptr<MemoryRequest>& r) { r->done = true; }
    SpritePtr Sprite(const std::string& path) const {
        auto it = sprites.find(path);
        return it == sprites.end() ? nullptr : it->second;
    }
    engine::GameObject* Make(const std::string& path, bool instantiate) {
        auto it = templates.find(path);
        if (it == templates.end()) return nullptr;
        // Hands out the template itself, still under the inactive holder, so changes to it show in
        // later loads.
        if (!instantiate) return it->second;
        engine::GameObject* go = engine::Instantiate(it->second, nullptr);
        // The copy bears the template's exact name, whatever Instantiate called it.
        go->SetName(it->second->name());
        return go;
    }
};

}  // namespace ui::testing
