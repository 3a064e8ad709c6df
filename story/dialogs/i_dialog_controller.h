#pragma once
// What the dialog module asks of the on-screen dialog (DialogController, or a
// headless stand-in): whether a further page of the current text waits, the
// line itself, and the picture animations.

#include <string>
#include <vector>

#include "story/dialogs/dialog_view_npc_position.h"

namespace story {

struct DialogEntry;
class DialogBlock;

class IDialogController {
public:
    virtual ~IDialogController() = default;
    virtual bool HasNextText() const = 0;
    // The panel's pending page text; the module reads and clears it.
    virtual std::string& nextText() = 0;
    // Starts the line as a routine over the following frames.
    virtual void DoSayAsync(DialogEntry& dialogData, const std::vector<DialogViewNpcPosition>& speakerPosition,
                            const std::string& text, DialogPositionNpcMap& lastPositionNpcMap,
                            DialogPositionNpcMap& currPositionNpcMap) = 0;
    virtual void PlayEnterAnim(DialogBlock& data) = 0;
    virtual void PlayLeaveAnim(DialogBlock& data) = 0;
};

}  // namespace story
