#pragma once
// The new home's feature steps of a touch script run: load the stored
// buildings into the edit mode's warehouse, throw the dice, dump the terrain
// test views; and the warehouse summary each step line carries. The content
// comes from the home content folder ("features/", the terrain test grid).

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace home {
class IsoEditController;
}

namespace storyworld {

class ThrowDiceLogic;

class HomeFeaturesSteps {
public:
    static constexpr const char* StoredBuildingsFile = "features/stored_buildings.json";
    static constexpr const char* DiceFile = "features/dice.json";

    // print: one JSON line out (the dice' "landed" lines).
    HomeFeaturesSteps(std::string contentFolder, std::function<void(const nlohmann::json&)> print);
    ~HomeFeaturesSteps();

    static bool Handles(const std::string& op);
    // Runs one step; hold(n) runs n frames. Fills the step's line; false
    // (with line["error"]) when its content is missing or bad.
    bool Run(const nlohmann::json& step, home::IsoEditController& edit, const std::function<void(int)>& hold,
             nlohmann::json& line);
    // The warehouse of edit mode 2, when it is the full form: stored counts,
    // whether it changed and its net changes.
    static void Summary(const home::IsoEditController& edit, nlohmann::json& line);

private:
    bool Warehouse(home::IsoEditController& edit, nlohmann::json& line);
    bool TakeOut(const nlohmann::json& step, home::IsoEditController& edit, nlohmann::json& line);
    bool Dice(const nlohmann::json& step, const std::function<void(int)>& hold, nlohmann::json& line);
    bool TerrainViews(nlohmann::json& line);

    std::string folder_;
    std::function<void(const nlohmann::json&)> print_;
    ThrowDiceLogic* dice_ = nullptr;
};

}  // namespace storyworld
