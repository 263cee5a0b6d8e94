#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"
#include <string>

namespace engine
{
class Button;
class GameObject;
class TextLabel;
} // namespace engine

/// A heart button that opens the game's store page and a share button that invites a friend,
/// each beside a decorative counter. On a device the share goes through the Android share
/// sheet; elsewhere the invitation is copied to the clipboard and a short notice says so.
class Share_Heart : public engine::Behaviour
{
public:
    /// Seconds the "Link copied" notice stays up.
    static constexpr float CopiedNoticeSeconds = 1.5f;

    /// One share request: the share sheet (or the clipboard), then a wait until the game has
    /// the focus again.
    engine::Routine ShareTextInAnroid();
    /// Opens the store page (does not count as rating the game).
    void RateMarket();
    /// The share button's listener: ignored while a request is in progress.
    void ShareText();
    /// The invitation: `share_msg` followed directly by the store page address.
    std::string ShareMessage() const;
    bool IsProcessing() const { return isProcessing; }

    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    static void Reflect(engine::TypeBuilder<Share_Heart>& type);

private:
    void ShareThroughAndroid() const;
    engine::Routine ShowCopiedNotice();

    std::string share_subject = "Invite";
    std::string share_msg;
    engine::Ref<engine::Button> heartButton;
    engine::Ref<engine::Button> shareButton;
    engine::Ref<engine::TextLabel> heart_Count;
    engine::Ref<engine::TextLabel> share_Count;
    /// Shown for a moment after the invitation went to the clipboard.
    engine::Ref<engine::GameObject> m_CopiedNotice;
    // The game starts with the focus; a share sheet taking it away reports it.
    bool isFocus = true;
    bool isProcessing = false;
    engine::RoutineHandle m_NoticeRoutine;
};
