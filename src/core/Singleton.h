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
    static T* Instance()
    {
        if (ApplicationIsQuitting()) return nullptr;
        std::lock_guard<std::mutex> guard(Lock);
        if (!instance)
            if (engine::World* world = engine::World::Current()) instance = world->FindObjectOfType<T>();
        if (!instance)
        {
            engine::World* world = engine::World::Current();
            if (!world) return nullptr;
            engine::GameObject& object =
                world->CreateGameObject("[S] " + std::string(engine::detail::TypeNameOf(typeid(T))));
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

    static inline std::mutex Lock;
    /// The current manager; subclasses may empty it (the audio manager does at start-up).
    static inline engine::Ref<T> instance;

private:
    static inline bool s_ApplicationIsQuitting = false;
};
