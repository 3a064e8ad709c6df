#include "services/analytics/language_manager.h"

std::string LanguageManager::ReplaceSpaces(const std::string& str) {
    const int32_t l = currentLanguage.load();
    if (str.empty() || !(l == 4 || l == 5 || l == 8 || l == 13)) return str;
    std::string out;
    out.reserve(str.size() + 8);
    for (char c : str) {
        if (c == ' ')
            out += "\xC2\xA0";
        else
            out += c;
    }
    return out;
}
