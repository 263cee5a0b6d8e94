#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

/// Input events handed to the input layer at the start of the next frame, as a device would.
class QueuedInput final : public engine::InputSource
{
public:
    void Push(const engine::InputEvent& event) { m_Queue.push_back(event); }
    void Collect(double /*time*/, std::vector<engine::InputEvent>& out) override
    {
        out.insert(out.end(), m_Queue.begin(), m_Queue.end());
        m_Queue.clear();
    }

private:
    std::vector<engine::InputEvent> m_Queue;
};

inline ::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f)
{
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec2(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

/// Screen pixels of a canvas point given in units from the canvas centre, on the fixture's
/// 540 x 960 screen (scale 0.5).
inline glm::vec2 Px(float x, float y)
{
    return glm::vec2(270, 480) + glm::vec2(x, y) * 0.5f;
}

/// A world with a portrait screen, a queued input source and helpers to build UI in code.
class UiFixture : public ::testing::Test
{
protected:
    using Type = engine::InputEvent::Type;

    UiFixture()
    {
        engine::Screen::SetSize(540, 960);
        auto input = std::make_unique<QueuedInput>();
        m_Input = input.get();
        engine::Input::SetSource(std::move(input));
    }
    ~UiFixture() override
    {
        engine::Input::Reset();
        engine::Screen::SetSize(engine::Screen::DefaultWidth, engine::Screen::DefaultHeight);
    }

    engine::Canvas& MakeCanvas(std::string_view name = "Canvas", int sortingOrder = 0)
    {
        engine::GameObject& object = m_World.CreateGameObject(name);
        engine::Canvas& canvas = object.AddComponent<engine::Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        return canvas;
    }

    /// A UI object with anchors at a single point (its size is then exactly `size`).
    engine::RectTransform& MakeRect(std::string_view name, engine::Component& parent, glm::vec2 anchor,
                                    glm::vec2 pivot, glm::vec2 position, glm::vec2 size)
    {
        engine::GameObject& object = m_World.CreateGameObject(name, &parent.GetTransform());
        engine::RectTransform& rect = object.AddComponent<engine::RectTransform>();
        rect.SetAnchors(anchor, anchor);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    /// An image centred at `position` canvas units from the parent's centre.
    engine::Image& MakeImage(std::string_view name, engine::Component& parent, glm::vec2 position,
                             glm::vec2 size)
    {
        engine::RectTransform& rect = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rect.GetGameObject().AddComponent<engine::Image>();
    }

    void Frame() { m_World.Step(1.0 / 120.0); }

    void Pointer(Type kind, glm::vec2 position, int pointerId = engine::InputEvent::MousePointer)
    {
        m_Input->Push(engine::InputEvent::Pointer(kind, pointerId, position));
    }
    /// Press, then release a frame later, at the same point.
    void Tap(glm::vec2 position, int pointerId = engine::InputEvent::MousePointer)
    {
        Pointer(Type::PointerDown, position, pointerId);
        Frame();
        Pointer(Type::PointerUp, position, pointerId);
        Frame();
    }

    engine::EventSystem& Events() { return m_World.Extension<engine::EventSystem>(); }

    engine::World m_World;
    QueuedInput* m_Input = nullptr;
};
