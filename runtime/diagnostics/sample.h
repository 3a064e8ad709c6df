#pragma once
// The web build's text-input sample: every text field of its document gets
// the web input handler, and the page's key events and the fields' changes
// are logged. Main thread.

#include <vector>

#include "engine/component.h"

namespace engine {
class UIDocument;
}

namespace Global {

class Sample : public engine::Component {
public:
    engine::UIDocument* uiDocument = nullptr;
    void OnClickFullScreen();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int keyDown_ = 0, keyUp_ = 0;
};

}  // namespace Global
