#pragma once
// Path pieces that turn a direction into a look: one of several objects, a
// texture, a sprite, a skeletal animation or skin, or a turn of the object.

#include <string>
#include <vector>

#include "engine/skeleton_animation.h"
#include "engine/vector.h"
#include "match3/view/dir_path_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// Twelve values, one per direction that has a field.
template <class T>
struct DirFields {
    T left{}, right{}, top{}, bottom{}, left_top{}, left_bottom{}, right_top{}, right_bottom{}, top_left{}, top_right{},
        bottom_left{}, bottom_right{};
    // Null for a direction without a field.
    const T* of(Dir dir) const;
};

class DirFourLineViewCom : public DirPathViewCom {
public:
    void SetDir(Dir dir) override;

    engine::GameObject *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
};

// Two fields may name the same object.
class DirLineViewCom : public DirPathViewCom, public DirFields<engine::GameObject*> {
public:
    void SetDir(Dir dir) override;
};

class DirMaterialLineViewCom : public DirPathViewCom, public DirFields<std::shared_ptr<const engine::Texture>> {
public:
    void SetDir(Dir dir) override;

    engine::Renderer* target = nullptr;
};

class DirSpriteLineViewCom : public DirPathViewCom, public DirFields<SpritePtr> {
public:
    void SetDir(Dir dir) override;

    engine::SpriteRenderer* target = nullptr;
};

class DirSpineLineViewCom : public DirPathViewCom, public DirFields<std::string> {
public:
    void SetDir(Dir dir) override;
    std::vector<std::string> GetAniName() const;

    engine::SkeletonAnimation* target = nullptr;
};

class DirSpineSkinLineViewCom : public DirPathViewCom, public DirFields<std::string> {
public:
    void SetDir(Dir dir) override;
    std::vector<std::string> GetAniName() const;

    engine::SkeletonAnimation* target = nullptr;
};

class DirRotationViewCom : public DirPathViewCom {
public:
    void SetDir(Dir dir) override;

    engine::Vector3 toUpVector3{}, toDownVector3{}, toLeftVector3{}, toRightVector3{};
};

}  // namespace Core
