#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

class AnimatorMonitor;
class CharacterLocomotion;
class CharacterSkin;
class SkinData;

/// The body every character shares: finds its locomotion and animator facade on its own object
/// and wears one skin at a time, swapping the model (and re-binding the animator) at run time.
class BaseCharacter : public engine::Behaviour
{
public:
    /// Raised after every skin swap with the skin now worn, once the animator has been re-bound,
    /// so listeners can already look up the new skeleton's bones.
    engine::Event<CharacterSkin&>& OnSkinChanged() { return m_OnSkinChanged; }
    CharacterLocomotion* Locomotion() const { return m_Locomotion.Get(); }
    ::AnimatorMonitor* AnimatorMonitor() const { return m_AnimatorMonitor.Get(); }
    /// The skin instance currently worn; null when the template has none and none was put on.
    CharacterSkin* CurrentSkin() const { return m_CurrentSkin.Get(); }

    /// Destroys the worn skin at once, wears an instance of `skinData.Template()` under the root,
    /// takes over the skin's avatar (if its root has an animator) and raises `OnSkinChanged`. A
    /// skin without a template changes nothing: the worn skin stays on.
    virtual void SetSkin(const SkinData& skinData);

    void Awake() override;
    void Start() override {}
    void OnDestroy() override {}

    static void Reflect(engine::TypeBuilder<BaseCharacter>& type);

private:
    engine::Event<CharacterSkin&> m_OnSkinChanged;
    engine::Ref<CharacterLocomotion> m_Locomotion;
    engine::Ref<::AnimatorMonitor> m_AnimatorMonitor;
    engine::Ref<CharacterSkin> m_CurrentSkin;
};
