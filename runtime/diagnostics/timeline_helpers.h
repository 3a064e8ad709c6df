#pragma once
// Helpers over cut-scene timelines for tests, demos and editor runs: the
// characters a behaviour timeline animates (the NPC behaviour manager asks
// before playing one), a hand-stepped cut-scene that stops at dialog clips,
// and the stand-in of the vendor SDK's game interface off the device.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "engine/video_player.h"
#include "runtime/diagnostics/test_engine.h"

namespace Global {

// The cut-scene track and clip kinds these helpers read.
struct DialogBehaviour {
    bool isEndPause = false;
    int32_t _pausedId = 0;
};
class DialogClip : public engine::PlayableAsset {
public:
    std::shared_ptr<DialogBehaviour> template_ = std::make_shared<DialogBehaviour>();
};
class DialogTrack : public engine::TrackAsset {};
struct NpcClipData {
    int32_t npcName = 0;
};
class NPCTimelineClip : public engine::PlayableAsset {
public:
    NpcClipData data;
};
class NewNpcTrack : public engine::TrackAsset {};

class TimelineAssetTest {
public:
    // Each NPC track's first NPC clip names a character; the distinct ids,
    // each followed by "|". False when there are none.
    static bool GetNpc(const engine::PlayableDirector* pd, std::string& npc);
    static bool GetNpc(const engine::TimelineAsset* ts, std::vector<int32_t>& npc);
    // The layer whose cut-scenes hold the characters' tracks and clips says
    // which they are (none: the two classes below).
    static inline std::function<bool(const engine::TrackAsset&)> isNpcTrack;
    static inline std::function<std::optional<int32_t>(const engine::PlayableAsset&)> npcOfClip;
    template <class T>
    static std::string ToStrings(const std::vector<T>& list) {
        std::ostringstream out;
        for (size_t i = 0; i < list.size(); ++i) out << (i ? "|" : "") << list[i];
        return out.str();
    }
    static void NpcStart(engine::PlayableDirector*) {}
    static void NpcEnd(engine::PlayableDirector*) {}
};

// Steps a cut-scene by hand and stops it at the end of each pausing dialog clip.
class EditorTimeLimePause {
public:
    enum class PauseState { EPSNUll = 0, EPSPlay = 1, EPSPause = 2, EPSEnd = 3 };

    engine::PlayableDirector* playableDirector = nullptr;
    bool isPlay = false;
    std::vector<float> endTime;
    PauseState _pauseState = PauseState::EPSNUll;
    int32_t index = -1;
    std::string name;

    // The layer whose cut-scenes hold the dialog tracks and clips says which
    // they are, which clips stop the cut-scene at their end, and numbers
    // those (none: the stand-in classes above).
    static inline std::function<bool(const engine::TrackAsset&)> isDialogTrack;
    static inline std::function<bool(const engine::PlayableAsset&)> isEndPauseDialog;
    static inline std::function<void(engine::PlayableAsset&, int32_t)> setPausedId;

    bool setPlay() const { return isPlay; }
    void Init(engine::PlayableDirector* director);
    void playDirector(engine::PlayableDirector* director);
    void StopDirector(engine::PlayableDirector* director);
    void PlayTimeLine(const std::shared_ptr<engine::PlayableAsset>& asset);
    void setCurDialog(int32_t id);
    void setCurDialogEnd(int32_t id);
    static bool TimeEqual(float currentTime, float timeBlock);
    void UpdateScene();
};

// The vendor SDK's game interface off the device: every call does nothing.
class QKGame {
public:
    static void SetListener(std::function<void()>) {}
    static void Init() {}
    static void Login() {}
    static void GuestLogin() {}
    static void UserCenter() {}
    static void Logout() {}
    static void Privacy() {}
    static std::string UserId() { return {}; }
    static std::string UserToken() { return {}; }
    static std::string UserName() { return {}; }
    static std::string onDeviceId() { return {}; }
    static std::string onDeviceIdfa() { return {}; }
    static std::string onSolarengineDeviceId() { return {}; }
    static std::string GetDeviceID() { return {}; }
    static void Pay(const std::string&) {}
    static void UpdateRole(const std::string&) {}
    static void RestoreNonConsumable() {}
    static void TrackEvent(const std::string&, const std::string&) {}
    static void ServiceCenter() {}
    static void SharePicture(const std::vector<uint8_t>&, const std::string&,
                             const std::function<void(bool, const std::string&)>& callback) {
        if (callback) callback(false, "editor mode");
    }
};


}  // namespace Global
