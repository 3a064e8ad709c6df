#pragma once
// The localisation as the scripts see it under "CS": LanguageManager (its
// Instance, the life cycle and language choice, every text, font and size
// question, the fields and constants), its modules (LanguageModule) and the
// module numbers (ModuleID), the language numbers (Language) and the font
// numbers (LanguageFont). The asynchronous operations give the boot's task
// handle (IsCompleted, Result, ContinueWith). Text arguments are a list of
// numbers and texts.

namespace Lua {
class Env;
}

namespace Localisation {

void InstallLanguageBindings(Lua::Env& env);

}  // namespace Localisation
