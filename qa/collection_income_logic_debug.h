#pragma once
// The test scene's cell-income overlay: while it is open it asks the running
// level for each board cell's income every fifth GUI pass (and, with the
// calculation on, for a fresh calculation first), and draws every cell's
// income, or its paired income, as a black label at the cell. Headless, the
// frame's late pass is the GUI pass and the labels of the last pass are kept.

#include <string>
#include <vector>

#include "engine/component.h"
#include "match3/states/collection_income_logic_debug.h"

namespace Core::QA {

class CollectionIncomeLogicDebug : public engine::Component {
public:
    struct Label {
        float x = 0, y = 0;  // the cell's screen point (the board point without a camera)
        float width = 200, height = 40;
        std::string text;
    };

    bool openGui = false;
    bool enableIncome = false;
    bool showIncomeCouple = false;
    // Filled on the logic thread by the level's answers.
    static inline Core::CollectionIncomeLogicDebug::CellIncomeMap& s_cellAndIncomde =
        Core::CollectionIncomeLogicDebug::s_cellAndIncomde;

    // One GUI pass.
    void OnGUI();
    // What the last pass drew, rows then columns.
    const std::vector<Label>& labels() const { return labels_; }

protected:
    void OnEnable() override;
    void LateUpdate() override { OnGUI(); }

private:
    int passes_ = 0;
    std::vector<Label> labels_;
};

// Templates of the test scene can carry the overlay with its three switches (once).
void RegisterCollectionIncomeLogicDebugKind();

}  // namespace Core::QA
