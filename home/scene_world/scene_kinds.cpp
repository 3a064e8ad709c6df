/*
 * Enters the component kinds a scene description may name into the engine's registry, together
 * with the members its field names set. Fields are keyed by the same kind string as the
 * registration, so the two spellings have to agree.
 */
#include "home/scene_world/scene_kinds.h"

#include "engine/camera.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "home/scene_world/camera_uv_offset.h"
#include "home/scene_world/demo_environment.h"
#include "home/scene_world/scene_world_controller.h"

namespace home {

void RegisterSceneComponentKinds() {
    // The initializer of the static runs the lambda on the first call only, and C++ makes
    // concurrent first callers wait for it, so nothing is entered twice.
    static const bool done = [] {
        using engine::ComponentFields;
        using engine::ComponentRegistry;
        ComponentRegistry::Register<engine::Camera>("Camera");
        ComponentFields::Add("Camera", "orthographicSize", &engine::Camera::orthographicSize);
        // The sea is drawn by a mesh whose material scrolls with the camera.
        ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        ComponentRegistry::Register<CameraUVOffset>("CameraUVOffset");
        // The member pointer ties the name to the class: renaming the member fails to compile
        // here, while the string is what a description has to match.
        ComponentFields::Add("CameraUVOffset", "camera", &CameraUVOffset::camera);
        ComponentFields::Add("CameraUVOffset", "trackCamera", &CameraUVOffset::trackCamera);
        ComponentFields::Add("CameraUVOffset", "offsetRatio", &CameraUVOffset::offsetRatio);
        ComponentFields::Add("CameraUVOffset", "renderers", &CameraUVOffset::renderers);
        // The new home scene's root, and the demo scene's starter.
        ComponentRegistry::Register<SceneWorldController>("SceneWorldController");
        ComponentRegistry::Register<DemoEnvironment>("DemoEnvironment");
        ComponentFields::Add("DemoEnvironment", "target", &DemoEnvironment::target);
        ComponentFields::Add("DemoEnvironment", "assetReady", &DemoEnvironment::assetReady);
        ComponentFields::Add("DemoEnvironment", "loginReady", &DemoEnvironment::loginReady);
        ComponentFields::Add("DemoEnvironment", "userId", &DemoEnvironment::userId);
        ComponentFields::Add("DemoEnvironment", "supportLogin", &DemoEnvironment::supportLogin);
        return true;
    }();
    (void)done;
}

// Asks the registry rather than the static above, and stops at the first kind it does not find.
// The list is written by hand, separately from the registrations.
bool SceneComponentKindsRegistered() {
    for (const char* kind : {"Camera", "MeshRenderer", "CameraUVOffset"})
        if (!engine::ComponentRegistry::Has(kind)) return false;
    return true;
}

}  // namespace home
