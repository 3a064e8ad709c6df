/*
 * Plain value structs with no methods. The timed animation records share a base that carries the
 * kind of change, the object's id and the total length; the click, black mask, cover, sorting and
 * jump records stand alone and name their objects themselves. Lists are optional, so a reader must
 * test for absence before walking one, and an empty list stays distinct from an absent one.
 */
#pragma once
// The records that describe how home objects animate (sequences, skeletal
// animations, circle masks, black screens), how they cover and sort, and
// how tap targets jump together. Objects are named by 64-bit ids; localID
// holds a GuidHash local id. Every record starts empty: numbers zero,
// lists absent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "storyworld/navigation/poly.h"

namespace storyworld {

enum class HomeAnimationType : int32_t { Normal = 0, Appear = 1, StateChange = 2, Disappear = 3 };

// There is no value 0.
enum class HomeSequenceAnimationType : int32_t {
    YScaleIn = 1,
    FadeIn = 2,
    UpDown_FadeIn = 3,
    FadeOut = 4,
    DownUp_FadeOut = 5,
    Show_AtOnce = 6,
    Hide_AtOnce = 7,
    XYScaleIn = 8,
    LeftDown_In = 9,
    LeftUp_Out = 10,
    RightDown_In = 11,
    RightUp_Out = 12,
    Situ_In = 13,
};

enum class BlackScreenType : int32_t { Circle = 0, FullScreen = 1 };

// The cut-scenes' fade direction.
enum class HomeBlackMaskFadeType : int32_t { Appear = 0, Disappear = 1 };

using HomeIdList = std::optional<std::vector<int64_t>>;

// The base has no virtual members, so a derived record must not be deleted through a
// HomeAnimationData pointer, and copying one into a HomeAnimationData keeps just these three
// fields.
struct HomeAnimationData {
    HomeAnimationType animationType{};
    int64_t localID = 0;
    float totalDuration = 0;
};

// A fresh record's type is 0, which matches no enumerator, so a switch over it needs a path for
// that value until type is set.
struct HomeSequenceAnimationData : HomeAnimationData {
    HomeSequenceAnimationType type{};
    float interval = 0;
    float duration = 0;
    HomeIdList renderers;
};

struct HomeSpineAnimationData : HomeAnimationData {
    int64_t spineAnim = 0;
    std::string animationName;
};

struct HomeSequenceSpineAnimationData : HomeAnimationData {
    float interval = 0;
    float duration = 0;
    HomeIdList renderers;
};

struct HomeCircleMaskAnimationData : HomeAnimationData {
    float spreadSpeed = 0;
    float duration = 0;
    float border = 0;
    engine::Vector3 startPos{};
    HomeIdList renderers;
};

struct HomeCircleMaskNoiseAnimationData : HomeAnimationData {
    float spreadSpeed = 0;
    float duration = 0;
    engine::Vector3 startPos{};
    HomeIdList renderers;
    bool isFadeIn = false;
};

// Here a fresh type is Circle, a real value, so an unfilled record cannot be told from a circle by
// its type.
struct HomeBlackScreenAnimationData : HomeAnimationData {
    BlackScreenType type{};
    float spreadSpeed = 0;
    float duration = 0;
    float border = 0;
};

struct ClickSpineData {
    std::string animationName;
    float totalDuration = 0;
};

// Outside the animation base, so it has no overall duration: each clickSpineData entry carries its
// own length.
struct HomeClickSpineAnimationData {
    int64_t localID = 0;
    int64_t spineAnim = 0;
    std::optional<std::vector<ClickSpineData>> clickSpineData;
    bool running = false;
};

struct HomeBlackMaskAnimationData {
    HomeBlackMaskFadeType fadeType{};
    float duration = 0;
    int64_t fId = 0;
    float alpha = 0;
    int32_t areaId = 0;
};

struct HomeCoverColliderData {
    int64_t localID = 0;
    engine::Vector3 position{};
    int32_t sortingOrder = 0;
    std::optional<std::vector<engine::Vector2>> points;
};

struct HomeSortingOrderData {
    int64_t localID = 0;
    engine::Vector3 position{};
    int32_t sortingOrder = 0;
    std::optional<std::vector<Poly>> points;
    engine::Vector2 size{};
    HomeIdList bindRenderers;
};

struct HomeCoverData {
    int64_t coverID = 0;
    engine::Vector3 position{};
    std::optional<std::vector<Poly>> points;
    engine::Vector2 size{};
    int32_t sortingOrder = 0;
    int32_t sortingLayerID = 0;
};

struct HomeJumpGroupData {
    HomeIdList bindJumpIds;
    HomeIdList bindClickIds;
};

}  // namespace storyworld
