/*
 * Connects timeline clips to the objects that show them. A clip's CreatePlayable wraps a copy of
 * its template behaviour, and when the playable starts, OnBehaviourPlay looks up the scene object
 * by name and hands over the subtitle id or the video. CgRatio works apart from this, on the
 * components beside it.
 */
#include "ui/effects/cg_play_subtitile_behavior.h"

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/zb_debug.h"
#include "startup/video/cg_players.h"

// m_Control doubles as the already-shown mark. When no canvas or control is found it stays null,
// so a later play tries again.
void CGPlaySubtitileBehavior::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) {
    engine::PlayableBehaviour::OnBehaviourPlay(playable, info);
    // Shown on the first play of this playable only.
    if (m_Control) return;
    duration = playable.duration;
    if (engine::GameObject* canvas = engine::GameObject::Find("Canvas")) m_Control = canvas->GetComponent<CGTimelineControl>();
    if (m_Control)
        m_Control->GetUILanguageID(id, duration);
    else
        ZBDebug::Log("not fand CGText");
}

void CGplayBehavior::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) {
    engine::PlayableBehaviour::OnBehaviourPlay(playable, info);
    if (!videoClip) return;
    engine::GameObject* player = engine::GameObject::Find("CGPlayer");
    if (!player) return;
    for (engine::Transform* ch : player->transform()->children())
        if (ch->gameObject()->name() == "Canvas") {
            if (auto* control = ch->gameObject()->GetComponent<CGTimelineControl>()) control->PlayVideoClip(videoClip);
            // Ends at the first child named Canvas, whether or not it has a control.
            return;
        }
}

std::shared_ptr<engine::Playable> CGplaySubtitleClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    return graph.Create(std::make_shared<CGPlaySubtitileBehavior>(cgplaySubtitileBehavior));
}

std::shared_ptr<engine::Playable> CGPlayVideoClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    return graph.Create(std::make_shared<CGplayBehavior>(cgplayBehavior));
}

void CgRatio::Awake() {
    videoPlayer = GetComponent<engine::VideoPlayer>();
    rawImage = GetComponent<engine::RawImage>();
    auto* rt = GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = rt ? rt->parentRect() : nullptr;
    if (!rt || !parent) return;
    const float h = parent->size().y;
    // The parent's height sets both sides: 1080 / 720 * 1642 = 2463 wide, which may exceed the
    // parent's width.
    rt->sizeDelta = {h / 720.0f * 1642.0f, h};
}

void CgRatio::Update() {
    if (!videoPlayer || !rawImage) return;
    // Until the player has a texture, the picture keeps its own colour and texture.
    if (auto tex = videoPlayer->texture()) {
        rawImage->color = engine::Color::white();
        rawImage->texture = tex;
    }
}
