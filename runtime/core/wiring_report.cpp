#include "runtime/core/wiring_report.h"

#include <nlohmann/json.hpp>

bool WiringReport::AllSet() const {
    for (const Item& i : items)
        if (!i.set) return false;
    return true;
}

const WiringReport::Item* WiringReport::Find(const std::string& name) const {
    for (const Item& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

std::string WiringReport::ToJson() const {
    nlohmann::ordered_json set = nlohmann::ordered_json::object();
    for (const Item& i : items) set[i.name] = i.set;
    return nlohmann::ordered_json{{"wiring", set}}.dump();
}
