#pragma once
// Objects that ride the skeletal runtime's output, headless: a follower that
// moves onto a named bone (recorded, there are no bones here) and a trail
// renderer whose points can be cleared.

#include <string>

#include "engine/component.h"
#include "engine/renderer.h"

namespace engine {

class BoneFollower : public Component {
public:
    std::string boneName;
    // Moves onto the bone now (as its late update does).
    void FollowBone() { ++follows_; }
    int follows() const { return follows_; }

protected:
    void LateUpdate() override { FollowBone(); }

private:
    int follows_ = 0;
};

class TrailRenderer : public Renderer {
public:
    // Drops every point of the trail.
    void Clear() { ++clears_; }
    int clears() const { return clears_; }

private:
    int clears_ = 0;
};

}  // namespace engine
