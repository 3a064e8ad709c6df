#pragma once
// What a world's entry installs, by name, and whether each is in place: the
// programs print it (--wiring) and their tests check nothing is missing.

#include <string>
#include <vector>

struct WiringReport {
    struct Item {
        std::string name;
        bool set = false;
    };
    std::vector<Item> items;  // in install order

    void Add(std::string name, bool set) { items.push_back({std::move(name), set}); }
    // Every item in place.
    bool AllSet() const;
    // Null when nothing of that name is installed.
    const Item* Find(const std::string& name) const;
    // One JSON object on one line: {"wiring": {name: set, ...}} in install order.
    std::string ToJson() const;
};
