#pragma once
// The handlers of the view's messages on the logic side, one per record type
// whose level operation exists; each reads its record and acts on the
// running level inside the logic frame.

namespace Core {

class LogicConsumeProcessManager;

void RegisterLogicConsumeProcesses(LogicConsumeProcessManager& manager);

}  // namespace Core
