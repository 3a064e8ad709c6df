/*
 * Runs a level's guides for the test scene without drawing them. The constructor loads the guide
 * files, puts its own runner into the shared LevelGuideManager and replaces several process-wide
 * hooks, which the destructor puts back; nested instances must therefore end in reverse order. For
 * each level the calls go from LevelLoading through ShownInScene or LevelShown to LevelReleased,
 * while the presenter records the steps the runner shows and TakeForcedSwap turns a forced one
 * into a player's command. Without a guide catalog there is no runner, and the level calls return
 * at once.
 */
#include "qa/test_game_guide.h"

#include <algorithm>

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "engine/file_reader.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/guide_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/core/swap_tip.h"
#include "match3/guide/guide_control_group.h"
#include "match3/guide/level/level_guide_file.h"
#include "match3/guide/level/level_guide_runner.h"
#include "match3/guide/masks/cell_algorithm.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/view/game_view_logic.h"
#include "runtime/core/event_manager.h"

namespace Core::QA {

namespace {

// "row,col;row,col" as the guide files write positions; none when any pair does not read.
std::optional<std::vector<RowCol>> ReadPositions(const std::string& text) {
    // "3,4;3,5" gives two cells. Empty text gives an empty list rather than none, and a semicolon
    // after the last pair is accepted.
    std::vector<RowCol> cells;
    size_t at = 0;
    while (at < text.size()) {
        // The last pair has no semicolon after it; find then returns npos, which the minimum turns
        // into the end of the text.
        const size_t end = std::min(text.find(';', at), text.size());
        const std::string pair = text.substr(at, end - at);
        const size_t comma = pair.find(',');
        int32_t row = 0, col = 0;
        if (comma == std::string::npos) return std::nullopt;
        const auto r = std::from_chars(pair.data(), pair.data() + comma, row);
        const auto c = std::from_chars(pair.data() + comma + 1, pair.data() + pair.size(), col);
        // from_chars stops quietly at the first character that is no digit, so the end pointers
        // are checked too: "3x,4" is refused, and so is "3, 4", because it skips no spaces.
        if (r.ec != std::errc() || r.ptr != pair.data() + comma || c.ec != std::errc() ||
            c.ptr != pair.data() + pair.size())
            return std::nullopt;
        cells.emplace_back(row, col);
        at = end + 1;
    }
    return cells;
}

void Dispatch(uint32_t id) { Core::Event::EventManager::Instance()->DispatchEvent(id); }

}  // namespace

// Keys keep the order they are added in, and optional values appear only when present. Empty
// highlights are still written, while empty moves and data are left out.
nlohmann::ordered_json GuideStepSeen::ToJson() const {
    nlohmann::ordered_json j = {{"guideId", guideId}, {"type", type}};
    if (highlights) j["highlights"] = *highlights;
    if (moves && !moves->empty()) j["moves"] = *moves;
    if (textPosition) j["textPosition"] = *textPosition;
    j["textId"] = textId;
    j["controlId"] = controlId;
    j["force"] = force;
    j["style"] = style;
    if (data && !data->empty()) j["data"] = *data;
    if (showProgressBtn != 0) j["showProgressBtn"] = showProgressBtn;
    if (!mask.empty()) j["mask"] = mask;
    j["shownAtMove"] = shownAtMove;
    j["ended"] = ended;
    if (forcedSwap) j["forcedSwap"] = *forcedSwap;
    return j;
}

// Draws nothing: keeps what it was asked to show, in order.
class TestGameGuide::Presenter final : public IGuideControlGroup {
public:
    void enterGuide(int32_t type, const GuideText& highlights, const GuideText& moves, const GuideText& textPosition,
                    int32_t textId, int32_t control_id, bool force, int32_t style, const GuideText& data, float,
                    int32_t, int32_t showProgressBtn) override {
        GuideStepSeen s;
        // The call does not carry the guide's id, so it is read from the runner's current
        // configuration; 0 stands for none.
        s.guideId = runner != nullptr && runner->m_currentConfig ? runner->m_currentConfig->guideId : 0;
        s.type = type;
        s.highlights = highlights;
        s.moves = moves;
        s.textPosition = textPosition;
        s.data = data;
        s.textId = textId;
        s.controlId = control_id;
        s.force = force;
        s.style = style;
        s.showProgressBtn = showProgressBtn;
        if (highlights) {
            // Highlights that do not read leave the mask empty, but the step is recorded all the
            // same.
            if (const auto cells = ReadPositions(*highlights)) {
                CellAlgorithm::Cells lit;
                for (const RowCol& c : *cells) {
                    CellAlgorithm::RowCol cell;
                    cell.row = c.row;
                    cell.col = c.col;
                    lit.push_back(std::move(cell));
                }
                // One entry per tile, such as "3,4 -" when the tile has no place.
                for (const CellAlgorithm::RowCol& t : CellAlgorithm::Compute2(lit))
                    s.mask.push_back(std::to_string(t.row) + "," + std::to_string(t.col) + " " + t.place.value_or("-"));
            }
        }
        s.shownAtMove = moveCount();
        steps.push_back(std::move(s));
        // An index rather than a pointer, because adding a later step may move the vector's
        // elements.
        shown = steps.size() - 1;
        forcedTaken = false;
    }
    void exitGuide(int32_t, const GuideText&, const GuideText&, const GuideText&, int32_t, int32_t, bool, int32_t,
                   const GuideText&, int32_t) override {
        // Only a step still on show is marked as ended. LevelReleased clears shown first, so an
        // exit it causes changes no record.
        if (shown && *shown < steps.size()) steps[*shown].ended = true;
        shown.reset();
    }

    int32_t moveCount() const { return view != nullptr ? view->gameViewData.useStep : 0; }

    // Neither pointer owns its object: the runner belongs to TestGameGuide, and the view is set
    // only while a level is shown.
    LevelGuideRunner* runner = nullptr;
    GameViewLogic* view = nullptr;
    std::vector<GuideStepSeen> steps;
    std::optional<size_t> shown;
    // Set once the shown step's swap has been asked for; each new step clears it.
    bool forcedTaken = false;
};

TestGameGuide::TestGameGuide(const std::string& guidesDir, std::map<std::string, std::vector<uint8_t>>& texts)
    : guidesDir_(guidesDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder without the catalog is no error: the object stays without a runner and error_ is
    // left alone.
    if (guidesDir.empty() || !fs::is_regular_file(fs::path(guidesDir) / CatalogFile, ec)) return;
    for (const fs::directory_entry& e : fs::directory_iterator(guidesDir, ec)) {
        if (!e.is_regular_file(ec) || e.path().extension() != ".bytes") continue;
        std::string bytes;
        // One unreadable file stops the set-up before a runner exists, so no hook has been
        // replaced by then, though texts read earlier stay in the map.
        if (const engine::FileReader::Result read = engine::FileReader::ReadAll(e.path().string(), bytes); !read) {
            error_ = "cannot read the guide file " + e.path().string() + ": " + read.reason;
            return;
        }
        // The key is the guide folder's name plus the file name, not the path on disk; LoadFaults
        // turns it back into the path. A text already under that key is replaced.
        texts[std::string(LevelGuideFile::Folder) + e.path().filename().string()] =
            std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    presenter_ = std::make_shared<Presenter>();
    runner_ = std::make_unique<LevelGuideRunner>();
    presenter_->runner = runner_.get();
    runner_->m_controlGroup = presenter_;
    runner_->InitSingleton();
    // Saved before the lines below overwrite them, for the destructor to restore.
    previousRunner_ = LevelGuideManager::Instance().runner();
    previousGroup_ = LevelGuideRunner::levelDataGroup;
    previousItemTypes_ = LevelGuideRunner::levelItemTypes;
    previousInGuiding_ = GameViewLogic::host.isInGuiding;
    LevelGuideManager::Instance().SetRunner(runner_.get());
    // Reads group_ when called, so it follows each LevelLoading; it also ties the hook to this
    // object's address.
    LevelGuideRunner::levelDataGroup = [this] { return group_; };
    LevelGuideRunner::levelItemTypes = [](int32_t levelId) {
        return PreLoadManagerGameRes::Instance().LevelItemTypes(levelId);
    };
    GuideBridge::SetIsGuideIsOn([] { return LevelGuideManager::Instance().IsGuiding(); });
    GameViewLogic::host.isInGuiding = [] { return LevelGuideManager::Instance().IsGuiding(); };
}

TestGameGuide::~TestGameGuide() {
    if (!runner_) return;
    // Done while this runner is still registered, so that leaving the scene goes through it.
    LevelReleased();
    // A runner that someone else has set since then is left in place.
    if (LevelGuideManager::Instance().runner() == runner_.get()) LevelGuideManager::Instance().SetRunner(previousRunner_);
    LevelGuideRunner::levelDataGroup = previousGroup_;
    LevelGuideRunner::levelItemTypes = previousItemTypes_;
    GameViewLogic::host.isInGuiding = previousInGuiding_;
    // A runner put back answers through the same face.
    if (previousRunner_ == nullptr) GuideBridge::SetIsGuideIsOn(nullptr);
}

void TestGameGuide::LevelLoading(int32_t levelId, bool isMaster, const std::string& group, bool load) {
    if (!runner_) return;
    presenter_->steps.clear();
    presenter_->shown.reset();
    // Set before the load, since the levelDataGroup hook answers with it.
    group_ = group;
    if (load) LevelGuideManager::Instance().LoadLevelGuideData(levelId, isMaster);
}

void TestGameGuide::ShownInScene(GameLogic* logic, GameViewLogic* view) {
    if (!runner_ || logic == nullptr || view == nullptr) return;
    logic_ = logic;
    presenter_->view = view;
    view->gameViewEvents.onSwapFail += [this] {
        // Counts only after the step's own swap was taken, and turns its "played" into "refused";
        // other failed swaps leave the record alone.
        if (presenter_->shown && presenter_->forcedTaken) presenter_->steps[*presenter_->shown].forcedSwap = "refused";
    };
}

void TestGameGuide::LevelShown(GameLogic* logic, GameViewLogic* view) {
    if (!runner_ || logic == nullptr || view == nullptr) return;
    ShownInScene(logic, view);
    view->gameViewEvents.OnInSwapAndCanTouch += [] { Dispatch(3014); };
    view->gameViewEvents.OnUseStep += [] { Dispatch(3013); };
    // A running guide holds the boosters, as the level scene does.
    LevelGuideManager& guides = LevelGuideManager::Instance();
    // The handle is kept so that LevelReleased can remove this handler before it lets go of
    // logic_.
    enterHandle_ = guides.OnLevelGuideEnterGuide.Add([this] {
        if (logic_ && logic_->ViewCenter) logic_->ViewCenter->AddMessage({ToolStatePauseStruct{1, 2}});
    });
    unqualifiedHandle_ = guides.OnLevelGuideUnqualifiedGuide.Add([this] {
        if (logic_ && logic_->ViewCenter) logic_->ViewCenter->AddMessage({ToolStatePauseStruct{2, 2}});
    });
    // Entered last, with the handlers in place, so a guide that starts in these calls finds them
    // listening.
    guides.EnterGameScene();
    guides.Tick();
    Dispatch(3015);
}

std::vector<std::string> TestGameGuide::LoadFaults(const std::vector<std::string>& errors) const {
    constexpr std::string_view kManager = "LevelGuideManager: ";
    const std::string folder = LevelGuideFile::Folder;
    std::vector<std::string> faults;
    // Taken by value because the text is edited. The prefix goes, the first mention of the guide
    // folder becomes guidesDir_, and repeats are dropped with the order kept.
    for (std::string e : errors) {
        if (e.rfind(kManager, 0) != 0) continue;
        e.erase(0, kManager.size());
        if (const size_t at = e.find(folder); at != std::string::npos) e.replace(at, folder.size(), guidesDir_ + "/");
        if (std::find(faults.begin(), faults.end(), e) == faults.end()) faults.push_back(std::move(e));
    }
    return faults;
}

const std::vector<GuideStepSeen>& TestGameGuide::steps() const {
    // Gives the returned reference something to refer to when there is no presenter.
    static const std::vector<GuideStepSeen> none;
    return presenter_ ? presenter_->steps : none;
}

void TestGameGuide::LevelReleased() {
    // Without a shown level there is nothing to undo, so the destructor may call this again after
    // a normal release.
    if (!runner_ || logic_ == nullptr) return;
    LevelGuideManager& guides = LevelGuideManager::Instance();
    // Zero means never added, as after ShownInScene alone.
    if (enterHandle_ != 0) guides.OnLevelGuideEnterGuide.Remove(enterHandle_);
    if (unqualifiedHandle_ != 0) guides.OnLevelGuideUnqualifiedGuide.Remove(unqualifiedHandle_);
    enterHandle_ = unqualifiedHandle_ = 0;
    // The end forced by the release is no end the player saw.
    presenter_->shown.reset();
    presenter_->view = nullptr;
    guides.ExitGameScene();
    logic_ = nullptr;
}

// Hands out the shown step's swap at most once. A step that is not forced, or whose moves are not
// exactly two cells, gives none and is not marked.
std::optional<RobotPlayerCmd> TestGameGuide::TakeForcedSwap() {
    if (!presenter_ || !presenter_->shown || presenter_->forcedTaken) return std::nullopt;
    const GuideStepSeen& s = presenter_->steps.at(*presenter_->shown);
    if (!s.force || !s.moves) return std::nullopt;
    const auto cells = ReadPositions(*s.moves);
    if (!cells || cells->size() != 2) return std::nullopt;
    // The row and column distances must add up to 1: (3,4) to (3,5) passes, (3,4) to (4,5) gives 2
    // and a cell with itself gives 0.
    const RowCol from = (*cells)[0], to = (*cells)[1];
    // Neighbours only: anything else is no swap.
    if (std::abs(from.row - to.row) + std::abs(from.col - to.col) != 1) return std::nullopt;
    const SwapTipDirection dir = SwapTipDirectionBetween(from, to);
    // Marked before the pieces are checked, so a refused swap is not tried again for the same
    // step.
    presenter_->forcedTaken = true;
    GuideStepSeen& step = presenter_->steps[*presenter_->shown];
    // A swap with no piece to move is ignored by the board, and the player would wait for nothing.
    for (const RowCol& c : *cells) {
        // Both cells need a piece; a missing level counts as a missing piece.
        GameCell* cell = logic_ != nullptr ? logic_->getCell(c.row, c.col) : nullptr;
        if (cell == nullptr || cell->item() == nullptr) {
            step.forcedSwap = "refused";
            return std::nullopt;
        }
    }
    // Provisional: the swap has yet to reach the board, and onSwapFail may still change this.
    step.forcedSwap = "played";
    RobotPlayerCmd cmd;
    cmd.row = (*cells)[0].row;
    cmd.col = (*cells)[0].col;
    cmd.dir = static_cast<int32_t>(dir);
    return cmd;
}

}  // namespace Core::QA
