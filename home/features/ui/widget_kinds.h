#pragma once
// The home screens' widgets as component kinds, so the screens' and the
// board's templates can list them with their fields. Once per process.

namespace home {

void RegisterHomeWidgetKinds();

}  // namespace home
