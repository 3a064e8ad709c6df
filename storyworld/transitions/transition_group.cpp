#include "storyworld/transitions/transition_group.h"

#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/transitions/slice_translator.h"

namespace storyworld {

void TransitionGroup::Translate(Attachment* source, Attachment* target, engine::GameObject* transitionObject, const void* param,
                                bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer) {
    IPlayableRenderAttachment* transition = nullptr;
    SliceTranslator::PlayTransitionAction(transitionObject, param, transition);
    if (transition && opp == FurnitureDestroyOpp::StartTransition && source && source != target) source->gameObject()->SetActive(false);
    Translate(source, target, transition, param, isSwitchToTargetState, opp, producer);
}

void TransitionGroup::Translate(Attachment* source, Attachment* target, IPlayableRenderAttachment* transition, const void* param,
                                bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer) {
    (void)param;
    _source = source;
    _target = target;
    _transition = transition;
    _isSwitchToTargetState = isSwitchToTargetState;
    _opp = opp;
    _producer = producer;
    _isFinish = false;
    if (_target && _target != _source && _isSwitchToTargetState && _transition) _target->gameObject()->SetActive(false);
    if (!_transition) OnFinish(false);
}

void TransitionGroup::Update() {
    if (_isFinish) return;
    if (!_transition || _transition->PlayComplete()) OnFinish(false);
}

void TransitionGroup::DestroyTransition() {
    if (_transition) _transition->DestroySelf();
    _transition = nullptr;
}

void TransitionGroup::OnFinish(bool forced) {
    if (_isFinish || (!_isSwitchToTargetState && !forced)) return;
    _isFinish = true;
    DestroyTransition();
    if (_source && _source == _target) {
        _source->gameObject()->SetActive(true);
        return;
    }
    if (_isSwitchToTargetState && _target) {
        _target->gameObject()->SetActive(true);
        if (_opp == FurnitureDestroyOpp::StartTransition && _source) {
            engine::Object::Destroy(_source->gameObject());
            _source = nullptr;
        }
    }
}

void TransitionGroup::ResetGroupInfo() {
    _source = _target = nullptr;
    _transition = nullptr;
    _producer = nullptr;
    _isSwitchToTargetState = false;
    _opp = FurnitureDestroyOpp::StartTransition;
    _isFinish = false;
}

void TransitionGroup::Dispose() {
    DestroyTransition();
    if (_source && _source != _target) engine::Object::Destroy(_source->gameObject());
    if (_target) engine::Object::Destroy(_target->gameObject());
    ResetGroupInfo();
}

}  // namespace storyworld
