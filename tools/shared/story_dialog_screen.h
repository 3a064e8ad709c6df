#pragma once
// The story runs' lines of the dialog screen the story world's entry opens:
// each line said prints one JSON line once its last page is shown (dialog,
// line, speaker, the speaking and occupied stage positions, the last page as
// the box shows it, every page, style; once shown, the name plate's side,
// name and box, the pointers shown and a raised picture backdrop), and each
// finished dialog a "dialog_finish" line.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace story {
class DialogController;
class DialogModule;
class DialogScreen;
}  // namespace story

class StoryDialogScreen {
public:
    // Where the lines go (none: one JSON line each on stdout).
    using LineSink = std::function<void(const nlohmann::ordered_json&)>;
    explicit StoryDialogScreen(story::DialogModule& module, LineSink sink = {});
    ~StoryDialogScreen();
    StoryDialogScreen(const StoryDialogScreen&) = delete;
    StoryDialogScreen& operator=(const StoryDialogScreen&) = delete;

    void Step(float dt);
    // A page was started and is out: the box waits for a tap.
    bool waiting() const;
    // Taps next on the page started last.
    void Tap();
    // True once after each dialog finished (the screen then wants its closing).
    bool TakeFinished();

    story::DialogController* controller() const;

private:
    class Lines;
    LineSink _sink;
    std::unique_ptr<Lines> _lines;
    std::unique_ptr<story::DialogScreen> _screen;
};
