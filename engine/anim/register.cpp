// gcc 12 at -O3 misreports string concatenations in the registry templates as overlapping copies
#pragma GCC diagnostic ignored "-Wrestrict"
#include "engine/anim/register.h"

#include "engine/anim/animator.h"
#include "engine/anim/ik.h"
#include "engine/anim/model_instance.h"
#include "engine/reflect/registry.h"

namespace engine {

// Ties the animation types to the names by which a reflection registry knows them. Assets are
// paired with the loader functions that read them, while components list the fields and operations
// they expose. Everything goes into the registry passed in; the function keeps no state of its
// own.
void RegisterAnimTypes(reflect::Registry& r) {
    r.asset<Model>("Model", reflect::LoadModel);
    r.asset<Avatar>("Avatar", reflect::LoadAvatar);
    r.asset<AnimationClip>("AnimationClip", reflect::LoadClip);
    r.asset<AnimatorController>("AnimatorController", reflect::LoadAnimatorController);
    r.asset<AnimatorOverrideController>("AnimatorOverrideController", reflect::LoadOverrideController);
    // StateMachineBehaviour is abstract because of its pure virtual Clone. The behaviour helper
    // used next names it as the base of the concrete type, so a new behaviour should be added
    // through that helper too.
    r.settings<StateMachineBehaviour>("StateMachineBehaviour");
    reflect::behaviour<BoolWhileInState>(r, "BoolWhileInState")
        .field("parameter", &BoolWhileInState::parameter)
        .field("value", &BoolWhileInState::value);

    r.type<ModelInstance>("ModelInstance").field("model", &ModelInstance::model);
    // Operations come in two forms: op binds a member function directly, while opFn wraps a
    // lambda. SetApplyRootMotion needs the lambda because it assigns a plain field, and the one
    // for Play fixes the call to a single string argument.
    r.type<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("avatar", &Animator::avatar)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("speed", &Animator::speed)
        .opFn<std::string>("Play", [](Animator& a, const std::string& s) { a.Play(s); })
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .opFn<bool>("SetApplyRootMotion", [](Animator& a, bool on) { a.applyRootMotion = on; })
        .op("Rebind", &Animator::Rebind);

    r.record<IKEffector>("IKEffector")
        .field("target", &IKEffector::target)
        .field("positionWeight", &IKEffector::positionWeight)
        .field("rotationWeight", &IKEffector::rotationWeight);
    r.type<LookAtIK>("LookAtIK")
        .field("target", &LookAtIK::target)
        .field("weight", &LookAtIK::weight)
        .field("headWeight", &LookAtIK::headWeight)
        .field("bodyWeight", &LookAtIK::bodyWeight)
        .field("clampAngle", &LookAtIK::clampAngle)
        .field("head", &LookAtIK::head)
        .field("spine", &LookAtIK::spine);
    r.type<FullBodyBipedIK>("FullBodyBipedIK")
        .field("leftHandEffector", &FullBodyBipedIK::leftHandEffector)
        .field("rightHandEffector", &FullBodyBipedIK::rightHandEffector);
    r.type<HandPoser>("HandPoser").field("poseRoot", &HandPoser::poseRoot).field("weight", &HandPoser::weight);
    r.type<GrounderIK>("GrounderIK").field("weight", &GrounderIK::weight).field("maxStep", &GrounderIK::maxStep);
}

}  // namespace engine
