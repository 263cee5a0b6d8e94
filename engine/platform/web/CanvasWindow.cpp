#include "engine/platform/web/CanvasWindow.h"
#include "engine/platform/web/WebInputSource.h"
#include <cmath>
#include <cstring>
#include <emscripten/html5.h>
#include <stdexcept>
#include <string>

extern "C" void goalrush_toggle_fullscreen();

namespace engine
{

namespace
{
constexpr const char* Canvas = "#canvas";

/// Keys by their position on the keyboard (the DOM's `code`), like the desktop's scancodes. F11 is
/// left to the browser, whose full screen it is.
Key KeyOfCode(const char* code)
{
    static constexpr struct
    {
        const char* Code;
        Key Value;
    } Keys[] = {
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"KeyA", Key::A},           {"KeyD", Key::D},
        {"KeyW", Key::W},         {"KeyS", Key::S},           {"Space", Key::Space},
        {"Escape", Key::Escape},  {"Enter", Key::Return},     {"NumpadEnter", Key::Return},
    };
    for (const auto& key : Keys)
        if (std::strcmp(code, key.Code) == 0) return key.Value;
    return Key::None;
}

CanvasWindow& Of(void* user)
{
    return *static_cast<CanvasWindow*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user)
{
    BrowserEvent::Kind kind = BrowserEvent::Kind::TouchMove;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        kind = BrowserEvent::Kind::TouchStart;
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
        kind = BrowserEvent::Kind::TouchEnd;
    else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
        kind = BrowserEvent::Kind::TouchCancel;
    for (int i = 0; i < event->numTouches; ++i)
    {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        BrowserEvent e;
        e.Type = kind;
        e.Touch = touch.identifier;
        e.X = static_cast<float>(touch.targetX);
        e.Y = static_cast<float>(touch.targetY);
        Of(user).Keep(e);
    }
    // The game owns the touches: no scrolling, no zoom, no mouse events made up from them.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user)
{
    BrowserEvent e;
    e.Type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? BrowserEvent::Kind::MouseDown
             : type == EMSCRIPTEN_EVENT_MOUSEUP ? BrowserEvent::Kind::MouseUp
                                                : BrowserEvent::Kind::MouseMove;
    e.Button = event->button;
    // The canvas fills the page from its top-left corner, so page coordinates are canvas ones; moves
    // and releases are watched on the whole window, so a drag that leaves the page still ends.
    e.X = static_cast<float>(event->clientX);
    e.Y = static_cast<float>(event->clientY);
    Of(user).Keep(e);
    // A press on the canvas would otherwise start selecting the page.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user)
{
    const Key key = KeyOfCode(event->code);
    // The browser keeps its own shortcuts (reload, developer tools, zoom).
    if (key == Key::None || event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    if (event->repeat) return EM_TRUE;
    BrowserEvent e;
    e.Type = type == EMSCRIPTEN_EVENT_KEYDOWN ? BrowserEvent::Kind::KeyDown : BrowserEvent::Kind::KeyUp;
    e.KeyCode = key;
    Of(user).Keep(e);
    // Arrows and the space bar would scroll the page.
    return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user)
{
    BrowserEvent e;
    e.Type = type == EMSCRIPTEN_EVENT_BLUR ? BrowserEvent::Kind::FocusLost : BrowserEvent::Kind::FocusGained;
    Of(user).Keep(e);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user)
{
    BrowserEvent e;
    e.Type = event->hidden ? BrowserEvent::Kind::FocusLost : BrowserEvent::Kind::FocusGained;
    Of(user).Keep(e);
    return EM_FALSE;
}

void Listen(CanvasWindow* window, bool on)
{
    const auto touch = on ? &OnTouch : nullptr;
    const auto mouse = on ? &OnMouse : nullptr;
    const auto key = on ? &OnKey : nullptr;
    const auto focus = on ? &OnFocus : nullptr;
    emscripten_set_touchstart_callback(Canvas, window, EM_FALSE, touch);
    emscripten_set_touchmove_callback(Canvas, window, EM_FALSE, touch);
    emscripten_set_touchend_callback(Canvas, window, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(Canvas, window, EM_FALSE, touch);
    emscripten_set_mousedown_callback(Canvas, window, EM_FALSE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, focus);
    emscripten_set_visibilitychange_callback(window, EM_FALSE, on ? &OnVisibility : nullptr);
}
} // namespace

CanvasWindow::CanvasWindow(const WindowOptions&)
{
    m_Gles = true;
    m_VSyncCount = 1;
    FitToPage();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The desktop window has no multisampling either, and a software renderer would pay for it.
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // A phone or a machine without a GPU still plays, on the browser's software renderer.
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    m_Context = emscripten_webgl_create_context(Canvas, &attributes);
    if (m_Context <= 0)
        throw std::runtime_error("cannot create a WebGL 2 context (error " + std::to_string(m_Context) +
                                 "): this browser or device has no WebGL 2");
    emscripten_webgl_make_context_current(m_Context);
    Listen(this, true);
}

CanvasWindow::~CanvasWindow()
{
    Listen(this, false);
    if (m_Context > 0) emscripten_webgl_destroy_context(m_Context);
}

bool CanvasWindow::FitToPage()
{
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(Canvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 drawable{std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                              std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
    m_CssWidth = cssWidth;
    m_CssHeight = cssHeight;
    if (drawable == m_Drawable) return false;
    m_Drawable = drawable;
    emscripten_set_canvas_element_size(Canvas, drawable.x, drawable.y);
    return true;
}

bool CanvasWindow::SetVSync(int count)
{
    return count > 0;
}

void CanvasWindow::ToggleFullscreen()
{
    m_Fullscreen = !m_Fullscreen;
    goalrush_toggle_fullscreen();
}

std::unique_ptr<InputSource> CanvasWindow::CreateInputSource()
{
    auto input = std::make_unique<WebInputSource>();
    input->SetCssSize(m_CssWidth, m_CssHeight);
    m_Input = input.get();
    return input;
}

void CanvasWindow::PumpEvents(WindowListener& listener, bool feedInput)
{
    if (FitToPage()) listener.OnResized(m_Drawable);
    if (feedInput && m_Input) m_Input->SetCssSize(m_CssWidth, m_CssHeight);
    // A listener may run page code that queues more events: they wait for the next frame.
    m_Pumping.swap(m_Events);
    for (const BrowserEvent& event : m_Pumping)
    {
        using Kind = BrowserEvent::Kind;
        if (event.Type == Kind::FocusLost || event.Type == Kind::FocusGained)
        {
            // Leaving the tab blurs the window and hides the page: one change, told once.
            const bool focused = event.Type == Kind::FocusGained;
            if (focused == m_Focused) continue;
            m_Focused = focused;
            listener.OnFocus(focused);
        }
        else if (event.Type == Kind::KeyDown && event.KeyCode == Key::Escape && !feedInput)
            listener.OnBack();
        if (feedInput && m_Input) m_Input->Feed(event);
    }
    m_Pumping.clear();
}

} // namespace engine
