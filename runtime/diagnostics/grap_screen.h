#pragma once
// Developer screen grab: each Space press writes the whole screen, at the end
// of that frame, as <filePath>/<fileName><pngIndex>.png and counts on.
// Main thread.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/player_loop.h"

namespace Global {

class GrapScreen : public engine::Component {
public:
    std::string filePath = "D:/GrapScreenMap/";
    std::string fileName = "GrapScreen";
    bool isBgTranparent = false;
    int pngIndex = 1;

    // Asks for a capture at the end of this frame.
    void CaptureScreen();
    // Settings changed: the main camera clears to transparent black or the sky box.
    void OnValidate();
    // Where the next capture goes.
    std::string NextPath() const;
    // Paths written, in order.
    const std::vector<std::string>& written() const { return written_; }

protected:
    void Update() override;
    void OnDestroy() override { endOfFrame_.Reset(); }

private:
    void WritePending();
    int pending_ = 0;
    engine::PlayerLoop::Subscription endOfFrame_;
    std::vector<std::string> written_;
};

}  // namespace Global
