#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include <mutex>
#include <string>

/// Base of the managers reached from anywhere through `Instance`: it finds the scene's manager on
/// first use, makes one if the scene has none, and answers nothing once the application is
/// shutting down, so destroy hooks that run then bring no new manager into being.
template <class T> class Singleton : public engine::Behaviour
{
public:
    /// The manager, or null while the application is quitting (callers in destroy hooks test it).
    /// Safe to call from the manager's own creation hook while this very call is creating it:
    /// it then answers the component being created.
    static T* Instance()
    {
        if (ApplicationIsQuitting()) return nullptr;
        // A manager that is there answers at once: game code asks many times a frame, and only
        // finding or making one needs the lock (everything runs on the one main thread).
        if (!s_Creating)
            if (T* found = instance.Get()) return found;
        // Recursive, for that re-entry on the one (main) thread that the game runs on.
        std::lock_guard<std::recursive_mutex> guard(Lock);
        if (s_Creating) return s_Creating->GetComponent<T>();
        if (!instance)
            if (engine::World* world = engine::World::Current()) instance = world->FindObjectOfType<T>();
        if (!instance)
        {
            engine::World* world = engine::World::Current();
            if (!world) return nullptr;
            engine::GameObject& object =
                world->CreateGameObject("[S] " + std::string(engine::detail::TypeNameOf(typeid(T))));
            const CreatingScope creating(object);
            instance = &object.AddComponent<T>();
            world->DontDestroyOnLoad(object);
        }
        return instance.Get();
    }

    void Awake() override { ApplicationIsQuitting() = false; }
    void OnApplicationQuit() override { ApplicationIsQuitting() = true; }
    void OnDestroy() override { ApplicationIsQuitting() = true; }

protected:
    static bool& ApplicationIsQuitting() { return s_ApplicationIsQuitting; }

    static inline std::recursive_mutex Lock;
    /// The current manager; subclasses may empty it (the audio manager does at start-up).
    static inline engine::Ref<T> instance;

private:
    /// Marks the object whose T is being added (and its creation hook run) by `Instance`.
    struct CreatingScope
    {
        explicit CreatingScope(engine::GameObject& object) { s_Creating = &object; }
        ~CreatingScope() { s_Creating = nullptr; }
        CreatingScope(const CreatingScope&) = delete;
        CreatingScope& operator=(const CreatingScope&) = delete;
    };

    static inline bool s_ApplicationIsQuitting = false;
    static inline engine::GameObject* s_Creating = nullptr;
};
