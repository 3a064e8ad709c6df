/*
 * Turns the dialog screen's callbacks into JSON lines. The constructor opens the screen with three
 * hooks: saying a page opens or extends one pending line, showing it adds the look, and finishing
 * the dialog prints what still waits. A line is therefore printed late, when another line starts
 * or the dialog ends, because its last page and look are not known sooner. Stepping, tapping and
 * the state queries go straight to the screen, which drives the hooks.
 */
#include "tools/shared/story_dialog_screen.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text_generator.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/dialog_screen.h"
#include "story/entry/story_world_entry.h"
#include "tools/shared/line_writer.h"

namespace {

// The enum value indexes the table, so 4 gives "Right1". A value past 6 gives "None", and so does
// a negative one, since it becomes a huge size_t.
const char* DialogScreenPositionName(story::DialogViewNpcPosition p) {
    static const char* names[] = {"None", "Left1", "Left2", "Left3", "Right1", "Right2", "Right3"};
    const auto i = static_cast<size_t>(p);
    return i < 7 ? names[i] : "None";
}

}  // namespace

// Notes each page started. A page is cut to what the box shows of it when
// the next page or line comes, or the dialog ends: the box still has that
// page's style then.
class StoryDialogScreen::Lines {
public:
    StoryDialogScreen::LineSink sink;
    // Borrowed from the screen and set after that is opened; while null, a cut page comes out
    // empty.
    story::DialogPanelController* panel = nullptr;

    void Say(story::DialogEntry& entry, const std::vector<story::DialogViewNpcPosition>& speakers, const std::string& text,
             story::DialogPositionNpcMap& curr) {
        // Must run before the new page is added: only the last page is ever cut, so the previous
        // one would otherwise keep its full text.
        CutPage();
        const bool page = _line.contains("dialog") && _line["dialog"] == entry.dialogId && _line["line"] == entry.index;
        if (page) {
            _line["pages"].push_back(text);
        } else {
            Flush();
            _line = Describe(entry, speakers, text, curr);
        }
    }
    // What the screen shows once a page of the line is out: the last page's look is kept.
    void Shown(const story::DialogScreen::Look& look) {
        if (!_line.contains("dialog")) return;
        // The old look goes first, so a page without pointers or backdrop does not inherit those
        // of the page before.
        _line.erase("plate");
        _line.erase("pointers");
        _line.erase("backdrop");
        if (!look.plateSide.empty())
            _line["plate"] = {{"side", look.plateSide}, {"name", look.plateName}, {"box", look.box}};
        if (!look.pointers.empty()) _line["pointers"] = look.pointers;
        if (look.backdrop > 0) _line["backdrop"] = look.backdrop;
    }
    // Prints the line said last, if one waits.
    void Flush() {
        CutPage();
        if (!_line.contains("dialog")) return;
        // Taken after the cut, so "text" equals the shortened last page. A pending line has at
        // least one page, as Describe starts it with one.
        _line["text"] = _line["pages"].back();
        sink(_line);
        // The empty object marks that nothing waits, so a second Flush prints nothing.
        _line = nlohmann::ordered_json::object();
    }

private:
    void CutPage() {
        // Say and Flush may both ask for the same cut. With two pages and _cut at 1 the second is
        // cut and _cut becomes 2; the next call then returns here instead of measuring the
        // shortened text.
        if (!_line.contains("pages") || _line["pages"].empty() || _cut == _line["pages"].size()) return;
        _cut = _line["pages"].size();
        auto& page = _line["pages"].back();
        const std::string full = page.get<std::string>();
        const std::u16string text = engine::Utf8ToUtf16(full);
        // The count is taken in UTF-16 units, hence the conversion. For a text of 12 units, 8
        // keeps the first 8, 20 keeps all 12 and a negative count keeps none.
        const auto shown = static_cast<size_t>(std::max(0, panel ? panel->recalculateText(full) : 0));
        page = engine::Utf16ToUtf8(text.substr(0, std::min(shown, text.size())));
    }
    nlohmann::ordered_json Describe(const story::DialogEntry& entry,
                                    const std::vector<story::DialogViewNpcPosition>& speakers,
                                    const std::string& text, story::DialogPositionNpcMap& curr) {
        // Without this reset, a one-page line following another one-page line would look cut
        // already.
        _cut = 0;
        const story::DialogEntryData& row = *entry.data;
        // Names by character id. The speakers go in first and emplace keeps an existing entry, so
        // a listener with the same id does not replace the name.
        std::map<int32_t, std::string> names;
        for (size_t i = 0; i < row.speakerIdList.size() && i < row.speakerNameList.size(); ++i)
            names.emplace(row.speakerIdList[i], row.speakerNameList[i]);
        for (size_t i = 0; i < row.listenerIdList.size() && i < row.listenerNameList.size(); ++i)
            names.emplace(row.listenerIdList[i], row.listenerNameList[i]);
        const std::string speaker = story::DialogController::RawSpeakerName(row, speakers);
        nlohmann::ordered_json positions = nlohmann::ordered_json::array();
        for (auto p : speakers) positions.push_back(DialogScreenPositionName(p));
        nlohmann::ordered_json stage = nlohmann::ordered_json::object();
        // Positions 1 to 6 are Left1 to Right3. Id 0 is an empty place and is left out; an id
        // without a known name stays listed with "".
        for (int32_t p = 1; p <= 6; ++p) {
            const int32_t id = curr.Get(static_cast<story::DialogViewNpcPosition>(p));
            if (id == 0) continue;
            auto it = names.find(id);
            stage[DialogScreenPositionName(static_cast<story::DialogViewNpcPosition>(p))] =
                it == names.end() ? "" : it->second;
        }
        // The ordered object keeps insertion order, so the empty "text" reserves its place before
        // "pages" until Flush fills it.
        return {{"dialog", entry.dialogId}, {"line", entry.index},  {"speaker", speaker},
                {"speakers", positions},    {"stage", stage},       {"text", ""},
                {"pages", nlohmann::ordered_json::array({text})},   {"style", row.dialogBoxStyle}};
    }
    // The pending line; code tests for its "dialog" key to see whether there is one.
    nlohmann::ordered_json _line = nlohmann::ordered_json::object();
    // How many pages of the line are cut already.
    size_t _cut = 0;
};

StoryDialogScreen::StoryDialogScreen(story::DialogModule& module, LineSink sink)
    : _sink(std::move(sink)), _lines(std::make_unique<Lines>()) {
    // The default must be set before the sink is copied into Lines, since calling an empty
    // std::function throws.
    if (!_sink) _sink = [](const nlohmann::ordered_json& line) { tools::LineWriter::Write(line.dump()); };
    _lines->sink = _sink;
    story::DialogScreen::Hooks hooks;
    // The hooks hold a plain pointer to Lines. The header declares _screen after _lines, so the
    // screen and its hooks are destroyed first.
    hooks.onSay = [lines = _lines.get()](story::DialogEntry& entry, const std::vector<story::DialogViewNpcPosition>& speakers,
                                         const std::string& text, story::DialogPositionNpcMap& stage) {
        lines->Say(entry, speakers, text, stage);
    };
    hooks.onShown = [lines = _lines.get()](const story::DialogScreen::Look& look) { lines->Shown(look); };
    hooks.onFinished = [this](int32_t dialog) {
        // The pending line has to come out before the "dialog_finish" line that closes its dialog.
        _lines->Flush();
        _sink(nlohmann::ordered_json({{"step", "dialog_finish"}, {"dialog", dialog}}));
    };
    _screen = story::StoryWorldEntry::OpenDialogScreen(module, std::move(hooks));
    _lines->panel = _screen->panel();
}

// Defined here because the unique_ptr members need the complete Lines and DialogScreen types to
// delete them.
StoryDialogScreen::~StoryDialogScreen() = default;

void StoryDialogScreen::Step(float dt) { _screen->Step(dt); }

bool StoryDialogScreen::waiting() const { return _screen->waiting(); }

void StoryDialogScreen::Tap() { _screen->Tap(); }

bool StoryDialogScreen::TakeFinished() { return _screen->TakeFinished(); }

story::DialogController* StoryDialogScreen::controller() const { return _screen->controller(); }
