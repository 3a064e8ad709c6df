#pragma once
// A dialog view for cut-scene tests: it shows nothing and notes each line
// said as its dialog id times ten plus the line's index.

#include <cstdint>
#include <string>
#include <vector>

#include "story/dialogs/dialog_module.h"

namespace story::testing {

class DialogLineRecorder : public IDialogController {
public:
    bool HasNextText() const override { return false; }
    std::string& nextText() override { return next; }
    void DoSayAsync(DialogEntry& e, const std::vector<DialogViewNpcPosition>&, const std::string&, DialogPositionNpcMap&,
                    DialogPositionNpcMap&) override {
        lines.push_back(int64_t{e.dialogId} * 10 + e.index);
    }
    void PlayEnterAnim(DialogBlock&) override {}
    void PlayLeaveAnim(DialogBlock&) override {}
    std::string next;
    std::vector<int64_t> lines;
};

}  // namespace story::testing
