/*
 * Opens an SDL window with an OpenGL context, on screen or offscreen, and pumps its events. The
 * constructor acquires the video subsystem, the window and the context in that order; when a step
 * fails it undoes the earlier ones and throws. PumpEvents drains SDL's queue, tells the listener
 * about quitting, resizing, focus and back, and passes events on to the input source while the
 * caller asks for that.
 */
#include "engine/platform/desktop/SdlWindow.h"
#include "engine/platform/desktop/SdlInputSource.h"

#include <SDL2/SDL.h>
#include <stdexcept>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine
{

namespace
{
/// Sanitizer builds only: keeps every library loaded so far (the GL driver among them) mapped
/// until the process ends, so that the leak report at exit can name the driver's own allocations,
/// which the suppressions in tools/lsan.supp then leave out. An unloaded driver shows up as
/// "<unknown module>" and cannot be told from our code.
void KeepLibrariesForLeakReports()
{
#if defined(__SANITIZE_ADDRESS__)
    // RTLD_NOLOAD finds only libraries that are already loaded, and RTLD_NODELETE then pins them,
    // so the handles need no keeping. The entry with an empty name is skipped.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}
} // namespace

SdlWindow::SdlWindow(const WindowOptions& options)
{
    // The hint has to come before SDL_InitSubSystem, which is where SDL picks its video driver.
    if (options.Offscreen)
    {
        // No display is needed: the offscreen driver renders through EGL into a pbuffer.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they are all set
    // before either exists. The reset drops values left by an earlier window.
    SDL_GL_ResetAttributes();
    if (options.Gles)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    else
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    m_Gles = options.Gles;
    m_Offscreen = options.Offscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.Offscreen) flags |= SDL_WINDOW_RESIZABLE;
    m_Window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.Width, options.Height, flags);
    if (!m_Window)
    {
        // The text is copied first because the clean-up calls could overwrite SDL's error. The
        // clean-up is done by hand since a constructor that throws never runs its destructor.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the window: " + reason);
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context)
    {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(std::string("cannot create an ") +
                                 (options.Gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " context: " + reason);
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    KeepLibrariesForLeakReports();
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    if (!options.Offscreen) SetVSync(options.VSyncCount);
}

SdlWindow::~SdlWindow()
{
    // Reverse order of creation: the context needs its window, and both need the video subsystem.
    if (m_Context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window) SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 SdlWindow::DrawableSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    return {w, h};
}

glm::ivec2 SdlWindow::WindowSize() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    return {w, h};
}

bool SdlWindow::SetVSync(int count)
{
    // Counts above 1 are treated as 1, so 2 does not halve the frame rate.
    const int interval = count > 0 ? 1 : 0;
    if (interval == m_VSyncCount) return true;
    const bool ok = SDL_GL_SetSwapInterval(interval) == 0;
    // A refused interval is stored as 0, so a later request for 1 tries again instead of returning
    // early.
    m_VSyncCount = ok ? interval : 0;
    return ok;
}

void SdlWindow::ToggleFullscreen()
{
    m_Fullscreen = !m_Fullscreen;
    // The desktop variant keeps the display's current mode; 0 goes back to a normal window.
    SDL_SetWindowFullscreen(m_Window, m_Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(m_Window);
}

std::unique_ptr<InputSource> SdlWindow::CreateInputSource()
{
    auto input = std::make_unique<SdlInputSource>();
    // The caller owns the source, and this pointer is not cleared when the source is destroyed.
    // PumpEvents therefore uses it only when feedInput is true.
    m_Input = input.get();
    UpdateInputScale();
    return input;
}

void SdlWindow::UpdateInputScale()
{
    if (!m_Input) return;
    const glm::ivec2 drawable = DrawableSize();
    const glm::ivec2 units = WindowSize();
    // Equal sizes are sent as 0 x 0, which means a scale of 1. An 800 x 600 window with a 1600 x
    // 1200 drawable sends 800 x 600, so mouse units get doubled.
    m_Input->SetWindowSize(units == drawable ? 0 : units.x, units == drawable ? 0 : units.y);
}

void SdlWindow::PumpEvents(WindowListener& listener, bool feedInput)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            listener.OnQuit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            {
                listener.OnResized(DrawableSize());
                if (feedInput) UpdateInputScale();
            }
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                listener.OnFocus(true);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                listener.OnFocus(false);
            break;
        case SDL_KEYDOWN:
            // Without this, holding F11 would keep switching full screen on and off.
            if (event.key.repeat) break;
            // Escape and the back key call OnBack only while input is not being fed; otherwise the
            // input source gets the key press below.
            if (event.key.keysym.sym == SDLK_F11)
                ToggleFullscreen();
            else if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                     !feedInput)
                listener.OnBack();
            break;
        default:
            break;
        }
        // Runs after the switch for every event, including those the listener was told about. On a
        // resize, Feed therefore has the last word and stores the size carried by the event.
        if (feedInput && m_Input) m_Input->Feed(event);
    }
}

} // namespace engine
