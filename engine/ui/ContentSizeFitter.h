#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectFitter.h"

namespace engine
{

/// Sizes its object's rectangle to the preferred size of its content (a label's text, a
/// layout group's children), per axis; a scroll view's content grows with its items this way.
class ContentSizeFitter final : public RectFitter
{
public:
    enum class FitMode
    {
        Unconstrained, ///< the axis keeps its authored size
        PreferredSize,
    };

    FitMode HorizontalFit() const { return m_HorizontalFit; }
    FitMode VerticalFit() const { return m_VerticalFit; }
    void SetFit(FitMode horizontal, FitMode vertical);

    void Fit() override;

    static void Reflect(TypeBuilder<ContentSizeFitter>& t);

private:
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

template <> struct EnumNames<ContentSizeFitter::FitMode>
{
    static constexpr std::pair<ContentSizeFitter::FitMode, const char*> Values[] = {
        {ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
        {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"},
    };
    static constexpr std::size_t Count = std::size(Values);
};

} // namespace engine
