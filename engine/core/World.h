#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine
{

class Component;
class Transform;

/// Points of the frame where engine systems run, in the order World::Step calls them. Each phase
/// is its own list, so what runs first never depends on who subscribed first.
enum class FramePhase
{
    Input,            ///< first thing in a frame: pointer, touches and keys sampled
    UiEvents,         ///< pointer events delivered to the UI, seeing this frame's input
    Callbacks,        ///< SDK callbacks delivered on the main thread
    BeforeFixedSteps, ///< just before a frame's first fixed step; not on frames without one
    Physics,          ///< after FixedUpdate, once per fixed step
    AfterFixedSteps,  ///< every frame, after its fixed steps and before Update
    Tweens,           ///< after Update and the routines
    Animation,        ///< after the tweens: clip events and root motion
    Layout,           ///< after LateUpdate: the UI placed for drawing
    Render,           ///< the frame drawn (the null renderer when headless)
    Count,
};

/// Per-world state of an engine system (the physics world, the tween list...), made on first use
/// and destroyed after every object of the world.
class WorldExtension
{
public:
    virtual ~WorldExtension() = default;
};

/// Owns every GameObject and runs the frame: input, fixed steps (FixedUpdate, physics),
/// Update, routines and timers, tweens, animation, LateUpdate, layout, render, then deferred
/// destroys (see Step).
class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that static helpers (Time, singletons, Instantiate) act on: the newest one alive.
    static World* Current();
    void MakeCurrent();

    GameObject& CreateGameObject(std::string_view name = "GameObject", Transform* parent = nullptr);

    /// Destroys at the end of the frame (game objects take their children and components along).
    void Destroy(Object& target, float delay = 0.0f);
    /// Deactivates at the end of the frame, when Destroy would destroy: for an object put away to
    /// be used again (a pool), which this frame still draws.
    void DeactivateAtEndOfFrame(GameObject& object);
    void DestroyImmediate(Object& target);
    void DontDestroyOnLoad(GameObject& object);
    /// Destroys every root that is not kept alive across loads.
    void UnloadScene();

    /// First active (unless `includeInactive`) component of type T, walking the hierarchy in order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const
    {
        for (GameObject* root : m_Roots)
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const
    {
        for (GameObject* root : m_Roots)
            root->GetComponentsInChildren<T>(out, includeInactive);
    }
    /// An active object by name, or by a path from a root ("Canvas/Menu").
    GameObject* Find(std::string_view nameOrPath) const;
    const std::vector<GameObject*>& Roots() const { return m_Roots; }
    int RootIndex(const GameObject& root) const;

    /// Runs one whole frame that advances game time by `deltaTime` (before the time scale):
    /// windowed, headless and browser runs all go through here.
    void Step(double deltaTime);
    Clock& GetClock() { return m_Clock; }
    const Clock& GetClock() const { return m_Clock; }

    /// Systems hook into the frame here.
    Event<>& Phase(FramePhase phase) { return m_Phases[static_cast<int>(phase)]; }

    void NotifyFocus(bool focused);
    /// OnApplicationQuit on every active component, then everything is destroyed.
    void Shutdown();
    bool IsShuttingDown() const { return m_ShuttingDown; }

    template <class T> T& Extension()
    {
        for (auto& [key, ext] : m_Extensions)
            if (key == &typeid(T)) return static_cast<T&>(*ext);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        m_Extensions.emplace_back(&typeid(T), std::move(made));
        return ref;
    }
    template <class T> T* FindExtension() const
    {
        for (auto& [key, ext] : m_Extensions)
            if (key == &typeid(T)) return static_cast<T*>(ext.get());
        return nullptr;
    }

    /// While a construction is open, new components wait for Awake; closing the outermost one
    /// wakes every object built in it, so a whole template is in place before any Awake runs.
    void BeginConstruction();
    void EndConstruction();

    // Used by components (through their own API).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineHandle handle);
    void StopRoutines(Component& owner);
    void AddTimer(Component& owner, std::uint32_t operationId, double delay);
    void CancelTimers(Component& owner, std::uint32_t operationId);
    bool HasTimer(const Component& owner, std::uint32_t operationId) const;
    /// 0 means every operation (CancelInvoke without a name).
    static constexpr std::uint32_t AnyOperation = 0;

    std::size_t ObjectCount() const { return m_Objects.size(); }

    /// Asks the memory for these objects and what is active under them (each object, its
    /// transform, its components) ahead of work about to touch them all, such as bringing out a pool of
    /// them. Objects that sat unused for a while are out of the caches, and fetched one by one
    /// each waits for the one before; asked for level by level, the waits overlap. It reads
    /// nothing that the work would not, and changes nothing. `object` gives an item's object, or
    /// null to pass over it.
    template <class Items, class ObjectOf> void PrefetchTrees(const Items& items, ObjectOf object)
    {
        for (const auto& item : items)
            if (const GameObject* go = object(item)) AddPrefetchRoot(*go);
        PrefetchLevels();
    }

private:
    friend class GameObject;
    friend class Component;

    enum List
    {
        FixedUpdateList,
        UpdateList,
        LateUpdateList,
        ListCount,
    };

    struct RunningRoutine
    {
        std::uint64_t Id;
        Component* Owner;
        Routine::Handle Frame;
        std::int64_t WaitFrame;
        double WaitUntilTime;
        std::int64_t ArmedFrame;
        bool Cancelled;
        bool Executing;
    };

    struct Timer
    {
        Component* Owner;
        std::uint32_t OperationId;
        double Due;
        std::int64_t ArmedFrame;
        bool Cancelled;
    };

    struct DelayedDestroy
    {
        Object* Target;
        std::uint32_t Slot;
        std::uint32_t Generation;
        double Due;
    };

    void RegisterObject(std::unique_ptr<GameObject> object);
    void AddRoot(GameObject& object, int index = -1);
    void RemoveRoot(GameObject& object);

    void ComponentAttached(Component& component);
    void SetComponentEnabled(Component& component, bool enabled);
    void Activate(GameObject& root, bool active);
    void WakeComponent(Component& component);
    /// `noted`: the caller has noted the object's structural change already (activation notes
    /// each object once rather than once for each of its components).
    void EnableComponent(Component& component, bool noted = false);
    void DisableComponent(Component& component, bool noted = false);
    void Join(Component& component);
    void Leave(Component& component);

    void RunPendingStarts();
    /// FixedUpdate and the physics phase, as many fixed steps as the accumulated time holds.
    void RunFixedSteps(double scaledDeltaTime);
    void RunList(List list);
    void CompactList(List list);
    void RunRoutines();
    void RunTimers();
    void Resume(std::size_t index);
    void ArmRoutine(RunningRoutine& routine);
    double Now() const;
    void ProcessDestroys();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CollectSubtree(GameObject& root, std::vector<Ref<GameObject>>& out, bool skipInactive) const;
    void AddPrefetchRoot(const GameObject& root);
    /// Prefetches what AddPrefetchRoot collected, level by level, and empties the list.
    void PrefetchLevels();
    void FreeObject(GameObject& object);
    void RemoveRoutinesAndTimers(Component& component);

    Clock m_Clock;
    double m_FixedAccumulator = 0.0;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<GameObject*> m_Roots;
    std::vector<Component*> m_Lists[ListCount];
    bool m_ListHoles[ListCount] = {};
    int m_ListWalking[ListCount] = {};
    std::vector<Component*> m_PendingStart;
    std::vector<Component*> m_StartBatch;
    std::vector<RunningRoutine> m_Routines;
    bool m_RoutineHoles = false;
    std::uint64_t m_NextRoutineId = 1;
    std::vector<Timer> m_Timers;
    bool m_WalkingRoutines = false;
    bool m_WalkingTimers = false;
    std::vector<Ref<Object>> m_DestroyQueue;
    std::vector<Ref<GameObject>> m_DeactivateQueue;
    std::vector<DelayedDestroy> m_DelayedDestroys;
    std::vector<Ref<Component>> m_Constructed;
    /// Where on m_Constructed each construction under way began.
    std::vector<std::size_t> m_ConstructionStarts;
    /// Scratch for the subtrees that activation walks, kept between frames.
    std::vector<Ref<GameObject>> m_Subtrees;
    /// Scratch for PrefetchTrees: the objects asked for so far, level after level.
    std::vector<const GameObject*> m_Prefetching;
    /// Rises with every activation walk: a walk that sees it unchanged knows that no hook changed
    /// which objects are active since it collected its subtree.
    std::uint64_t m_ActivationWalks = 0;
    int m_ConstructionDepth = 0;
    std::uint64_t m_NextSequence = 1;
    Event<> m_Phases[static_cast<int>(FramePhase::Count)];
    std::vector<std::pair<const std::type_info*, std::unique_ptr<WorldExtension>>> m_Extensions;
    World* m_PreviousCurrent = nullptr;
    bool m_ShuttingDown = false;
};

} // namespace engine
