#pragma once
// The named stages the application is in (start-up, level loading, a level
// state...). Each Begin or End is turned into one line, "Start:" or "End:",
// the tag, its extra text, "@" and the tags still open, and handed to the
// main thread's stall detector (EngineThreadDetect installs itself as the
// sink when it starts). Main thread only.
//
// The section constants carry one space on each side, which keeps the tags
// apart in the joined list. The scripts may replace them.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class IntervalMonitor {
public:
    static inline std::string BootingUpSection = " BootingUp ";
    static inline std::array<std::string, 10> BootingUpStageSection = {
        " Stage1 ", " Stage2 ", " Stage3 ", " Stage4 ", " Stage5 ",
        " Stage6 ", " Stage7 ", " Stage8 ", " Stage9 ", " Stage10 "};
    static inline std::string HomeSection = " Home ";
    static inline std::string HomeLoading = " HomeLoading ";
    static inline std::string GameSection = " Game ";
    static inline std::string GameLoading = " GameLoading ";
    static inline std::string GameStart = " GameStart ";
    static inline std::string GamePlaying = " GamePlaying ";
    static inline std::string GameEnd = " GameEnd ";
    static inline std::string RewardedAd = " RewardedAd ";
    static inline std::string GameState = " GameState ";
    static inline std::string GameTargetComplete = " GameTargetComplete ";
    static inline std::string GamePrepareSuccess = " GamePrepareSuccess ";
    static inline std::string GameSuccess = " GameSuccess ";
    static inline std::string GameSuccessStartBonus = " GameSuccessStartBonus ";
    static inline std::string GameFail = " GameFail ";
    static inline std::string GameFailBuyStep = " GameFailBuyStep ";
    static inline std::string GameFailAdStep = " GameFailAdStep ";
    static inline std::string GameConfigData = " GameConfigData ";
    static inline std::string GameViewCreate = " GameViewCreate ";

    static constexpr const char* StartStage = "Start:";
    static constexpr const char* EndStage = "End:";
    static constexpr char Separator = '@';

    static void Begin(const std::string& tag, const std::string& extend = "");
    static void End(const std::string& tag, const std::string& extend = "");
    // Null when no tag is open.
    static std::optional<std::string> GetTagString(const std::string& tag, const std::string& extend, bool endTag);
    static const std::vector<std::string>& tags();
    // The last line handed on.
    static const std::string& lastMsg();
    // Where the lines go (the stall detector installs itself).
    static void SetMsgSink(std::function<void(const std::string&)> sink);
    // Forgets the open tags and the last line.
    static void Reset();
};
