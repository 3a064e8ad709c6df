#pragma once
// A camera component: orthographic or perspective projection of its object's
// transform onto the screen (or a pixel rectangle of it). Screen points are
// pixels with (0, 0) at the bottom left; viewport points run 0..1; z is the
// distance in front of the camera along its forward axis.

#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/vector.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float farClipPlane = 1000;   // distance of the far plane
    // Pixel size of the target; 0 means the screen's.
    int targetWidth = 0;
    int targetHeight = 0;
    // The render texture it draws into; none: the screen.
    std::shared_ptr<Texture> targetTexture;

    bool allowHDR = true;
    bool allowMSAA = true;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
    // Every camera on an active object of the loaded scenes, enabled or not.
    static std::vector<Camera*> allCamerasInScenes();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
};

}  // namespace engine
