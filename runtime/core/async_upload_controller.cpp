#include "runtime/core/async_upload_controller.h"

#include <cstddef>

#include "engine/quality_settings.h"

namespace Global {

void AsyncUploadController::SwitchMode(AsyncUploadMode mode) {
    if (mode == _mode) return;
    _mode = mode;
    using engine::QualitySettings;
    using engine::ThreadPriority;
    switch (mode) {
        case AsyncUploadMode::Low: QualitySettings::SetBackgroundLoadingPriority(ThreadPriority::BelowNormal); break;
        case AsyncUploadMode::Mid: QualitySettings::SetBackgroundLoadingPriority(ThreadPriority::Normal); break;
        case AsyncUploadMode::High: QualitySettings::SetBackgroundLoadingPriority(ThreadPriority::High); break;
    }
    const auto& p = Params[static_cast<size_t>(mode)];
    QualitySettings::SetAsyncUploadBufferSize(p.AsyncUploadBufferSize);
    QualitySettings::SetAsyncUploadTimeSlice(p.AsyncUploadTimeSlice);
}

void AsyncUploadController::SwitchMode(int modeIndex) {
    if (modeIndex < 0 || modeIndex > 2) return;
    SwitchMode(static_cast<AsyncUploadMode>(modeIndex));
}

}  // namespace Global
