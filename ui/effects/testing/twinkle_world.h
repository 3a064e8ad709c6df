#pragma once
// Test support: an in-memory story world for the twinkle control. Nodes map
// (area, node) to the style fid shown; attachments exist for the fids given
// an object and record their switches in a shared journal.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/effects/furniture_twinkle_control.h"

namespace effects_testing {

class RecordingTwinkle : public TwinkleAttachment {
public:
    RecordingTwinkle(std::vector<std::string>* journal, int64_t fid) : journal_(journal), fid_(fid) {}
    void GetRenderer() override { journal_->push_back("renderers " + std::to_string(fid_)); }
    void SetRendererCanTwinkle() override { journal_->push_back("on " + std::to_string(fid_)); }
    void SetRendererCannotTwinkle() override { journal_->push_back("off " + std::to_string(fid_)); }

private:
    std::vector<std::string>* journal_;
    int64_t fid_;
};

class TwinkleWorld : public ITwinkleStoryWorld {
public:
    bool running = true;
    std::map<std::pair<int32_t, int32_t>, int64_t> styles;  // (area, node) -> fid shown
    std::set<int64_t> objects;                              // fids with a loaded object
    std::set<int64_t> tableFids;                            // fids the area tables hold
    std::vector<std::string> journal;
    int adds = 0;

    bool IsRunning() const override { return running; }
    TwinkleAttachment* GetTwinkleAttachment(int64_t fid, bool add) override {
        if (objects.count(fid) == 0) return nullptr;
        auto it = twinkles_.find(fid);
        if (it != twinkles_.end()) return it->second.get();
        if (!add) return nullptr;
        ++adds;
        return (twinkles_[fid] = std::make_unique<RecordingTwinkle>(&journal, fid)).get();
    }
    std::optional<storyworld::FidStruct> GetFidStruct(int64_t fid) const override {
        if (tableFids.count(fid) == 0) return std::nullopt;
        return storyworld::IsometricSceneUtility::ParseFidToStruct(fid);
    }
    int64_t GetFnProperty(int32_t area, int32_t node, storyworld::FnPropertyType) const override {
        auto it = styles.find({area, node});
        return it == styles.end() ? -1 : it->second;
    }
    int AddEndPatchLoadListener(std::function<void(int32_t)> l) override {
        listeners[++next_] = std::move(l);
        return next_;
    }
    void RemoveEndPatchLoadListener(int id) override { listeners.erase(id); }
    void EndPatchLoad(int32_t version) {
        auto copy = listeners;
        for (auto& [id, l] : copy) l(version);
    }
    std::map<int, std::function<void(int32_t)>> listeners;

private:
    std::map<int64_t, std::unique_ptr<RecordingTwinkle>> twinkles_;
    int next_ = 0;
};

}  // namespace effects_testing
