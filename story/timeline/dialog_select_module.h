#pragma once
// The choice module of cut-scenes: fills the record of one question with its
// two answers from the dialog table's choice rows and the cut-scene's texts
// and pictures, and hands it to the scripts' choice screen by event. The
// screen calls the callback of the picked answer and clears the record's
// IsPlaying. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/task.h"
#include "story/timeline/timeline_manager.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace story {

// The role of a dialog-table row in a choice.
enum class DialogType : int32_t { Question = 1, AnswerLeft = 2, AnswerRight = 3 };

struct DialogSelectInfo {
    bool IsPlaying = false;
    std::string QuestionName;
    std::shared_ptr<engine::Sprite> QuestionSprite;
    std::string QuestionLanguageText;
    std::shared_ptr<engine::Sprite> AnswerLeftSprite;
    std::string AnswerLeftLanguageText;
    int32_t AnswerLeftType = 0;
    engine::GameObject* AnswerLeftIconGo = nullptr;
    std::shared_ptr<engine::Sprite> AnswerRightSprite;
    std::string AnswerRightLanguageText;
    int32_t AnswerRightType = 0;
    engine::GameObject* AnswerRightIconGo = nullptr;
};

// A question as the authoring tools name it.
struct DialogSelectQuestionInfo {
    std::string speakName;
    std::string languageId;
    // For the authoring tools: every ".png" below the project's question-box
    // portrait folder (subfolders too), as "portrait/..." paths, sorted.
    // The project folder defaults to the application's data folder.
    static std::vector<std::string> GetQuestionNames(const std::string& projectFolder = {});
};

// One choice row as the clip collects its keys.
struct DialogSelectRow {
    int32_t DialogId = 0;
    DialogType type = DialogType::Question;
    std::string language;
    std::string speakerName;  // the first speaker name, empty without one
    int32_t answerType = 0;
    std::string icon;
};

class DialogSelectModule : public TrackModuleBase {
public:
    // Fills a new `info` and raises ShowDialogSelectUI (info, left, right);
    // a failure faults the task and raises nothing.
    Framework::Tasks::Task<void> OnEnterClip(int32_t timeLineInstanceId, int32_t dialogSelectId,
                                             std::function<void()> onSelectLeftDialog,
                                             std::function<void()> onSelectRightDialog);
    Framework::Tasks::Task<void> LoadDialogSelectData(int32_t timeLineInstanceId, int32_t dialogSelectId,
                                                      std::shared_ptr<DialogSelectInfo> info);
    // The choice rows of an id in table order; empty when it names no content module.
    Framework::Tasks::Task<std::vector<DialogSelectRow>> LoadDialogSelectData(int32_t dialogSelectId);
    std::vector<DialogSelectRow> LoadDialogSelectDataSync(int32_t) { return {}; }
    // Raises HideDialogSelectUI.
    void OnStop() override;

    std::shared_ptr<DialogSelectInfo> info = std::make_shared<DialogSelectInfo>();
};

}  // namespace story
