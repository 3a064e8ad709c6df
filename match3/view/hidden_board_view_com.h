#pragma once
// The border of a hidden board cell: a sprite for each corner, each side and
// each side's second layer, chosen from the states of the eight neighbours
// (open board, off-board, or still hidden).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// The twelve border names of one cell; "" for none.
struct HiddenBoardBorderNames {
    std::string_view leftTop, rightTop, rightBottom, leftBottom;
    std::string_view left, left1, top, top1, right, right1, bottom, bottom1;
    bool operator==(const HiddenBoardBorderNames&) const = default;
};

class HiddenBoardViewCom : public AroundViewCom {
public:
    HiddenBoardViewCom();
    // Total for any two masks; a bit in both counts as open.
    static HiddenBoardBorderNames BorderNames(int32_t openDir, int32_t boardSideDir);

    void init();
    void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) override;
    void setSideAround(AroundDir hiddenBoardDir, AroundDir boardSideDir);
    void SetLeftTop(AroundDir open, AroundDir off);
    void SetRightTop(AroundDir open, AroundDir off);
    void SetRightBottom(AroundDir open, AroundDir off);
    void SetLeftBottom(AroundDir open, AroundDir off);
    void SetLeft(AroundDir open, AroundDir off);
    void SetTop(AroundDir open, AroundDir off);
    void SetRight(AroundDir open, AroundDir off);
    void SetBottom(AroundDir open, AroundDir off);
    void showGradually(const std::string&, const std::string&, engine::SpriteRenderer*) {}
    void playClick() {}
    void setLevel(int32_t) {}
    void reset() {}

    engine::SpriteRenderer *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
    engine::SpriteRenderer *left1 = nullptr, *right1 = nullptr, *top1 = nullptr, *bottom1 = nullptr;
    engine::SpriteRenderer *leftTopCorner = nullptr, *rightTopCorner = nullptr, *leftBottomCorner = nullptr,
                           *rightBottomCorner = nullptr;
    std::map<std::string, SpritePtr, std::less<>> allSprites;
    std::string leftTopSpineName, rightTopSpineName, rightBottomSpineName, leftBottomSpineName, leftSpineName,
        leftSpineName1, topSpineName, topSpineName1, rightSpineName, rightSpineName1, bottomSpineName,
        bottomSpineName1;
    std::vector<std::string> anis;
    bool isFirst = false;
    engine::GameObject* currentGo = nullptr;

private:
    void apply(engine::SpriteRenderer* r, std::string& field, std::string_view name);
};

// Fills the border sprite table when the hidden cell's view is made.
class HiddenBoardInitCom : public NeedInitCom {
public:
    void init() override;
};

}  // namespace Core
