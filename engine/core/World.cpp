#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <string>

namespace engine
{

namespace
{
constexpr std::uint32_t NoIndex = ~0u;
constexpr int MaxFixedStepsPerFrame = 8;
// Frame times are sums of many small steps; a wait that is due "now" must not slip a frame.
constexpr double TimeEpsilon = 1e-6;

std::vector<World*>& LiveWorlds()
{
    static std::vector<World*> worlds;
    return worlds;
}

constexpr std::uint32_t ListHook[] = {HookFixedUpdate, HookUpdate, HookLateUpdate};
constexpr std::uint32_t AnyListHook = HookFixedUpdate | HookUpdate | HookLateUpdate;
} // namespace

World::World()
{
    LiveWorlds().push_back(this);
}

World::~World()
{
    Shutdown();
    while (!m_Extensions.empty())
        m_Extensions.pop_back();
    std::erase(LiveWorlds(), this);
}

World* World::Current()
{
    const auto& worlds = LiveWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

void World::MakeCurrent()
{
    std::erase(LiveWorlds(), this);
    LiveWorlds().push_back(this);
}

double World::Now() const
{
    return m_Clock.InFixedStep ? m_Clock.FixedTime : m_Clock.Time;
}

// ---------------------------------------------------------------------------------------------
// Objects and hierarchy

GameObject& World::CreateGameObject(std::string_view name, Transform* parent)
{
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, name));
    GameObject& go = *object;
    RegisterObject(std::move(object));
    auto transform = std::unique_ptr<Transform>(new Transform());
    go.m_Transform = transform.get();
    transform->m_Awoken = true;
    transform->m_Started = true;
    go.AttachComponent(std::move(transform), 0, nullptr);
    if (parent)
        parent->AttachChild(go.m_Transform);
    else
        AddRoot(go);
    return go;
}

void World::RegisterObject(std::unique_ptr<GameObject> object)
{
    object->m_StorageIndex = m_Objects.size();
    m_Objects.push_back(std::move(object));
}

void World::AddRoot(GameObject& object, int index)
{
    if (index < 0 || index >= static_cast<int>(m_Roots.size()))
        m_Roots.push_back(&object);
    else
        m_Roots.insert(m_Roots.begin() + index, &object);
}

void World::RemoveRoot(GameObject& object)
{
    std::erase(m_Roots, &object);
}

int World::RootIndex(const GameObject& root) const
{
    const auto it = std::find(m_Roots.begin(), m_Roots.end(), &root);
    return it == m_Roots.end() ? -1 : static_cast<int>(it - m_Roots.begin());
}

GameObject* World::Find(std::string_view nameOrPath) const
{
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* root : m_Roots)
    {
        if (!root->ActiveInHierarchy() || root->Name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
            t && t->GetGameObject().ActiveInHierarchy())
            return &t->GetGameObject();
    }
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject& object)
{
    object.GetTransform().Root().GetGameObject().m_DontDestroyOnLoad = true;
}

void World::UnloadScene()
{
    const std::vector<GameObject*> roots = m_Roots;
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* root : roots)
        if (!root->m_DontDestroyOnLoad) doomed.emplace_back(root);
    for (const Ref<GameObject>& root : doomed)
        if (root) DestroyObjectNow(*root);
}

void World::CollectSubtree(GameObject& root, std::vector<Ref<GameObject>>& out, bool skipInactive) const
{
    out.emplace_back(&root);
    for (Transform* child : root.GetTransform().Children())
    {
        GameObject& go = child->GetGameObject();
        if (skipInactive && !go.m_ActiveSelf) continue;
        CollectSubtree(go, out, skipInactive);
    }
}

namespace
{

/// What a component's work reads first: its header and its first fields, whatever its type.
constexpr std::size_t ComponentBytes = 192;
/// Beyond a few hundred objects the first would leave the caches again before their turn.
constexpr std::size_t MaxPrefetched = 512;

} // namespace

void World::AddPrefetchRoot(const GameObject& root)
{
    Prefetch<sizeof(GameObject)>(&root);
    m_Prefetching.push_back(&root);
}

void World::PrefetchLevels()
{
    // Each pass only reads what the pass before asked for, so that every object of a level is on
    // its way before the first of them is waited for. Inactive children are left out, as
    // activation leaves them.
    for (std::size_t begin = 0; begin < m_Prefetching.size();)
    {
        const std::size_t end = m_Prefetching.size();
        for (std::size_t i = begin; i < end; ++i)
        {
            const GameObject& go = *m_Prefetching[i];
            Prefetch<sizeof(Transform)>(go.m_Transform);
            Prefetch<64>(go.m_Components.data());
        }
        for (std::size_t i = begin; i < end; ++i)
        {
            const GameObject& go = *m_Prefetching[i];
            for (const auto& component : go.m_Components)
                Prefetch<ComponentBytes>(component.get());
            Prefetch<64>(go.m_Transform->Children().data());
        }
        for (std::size_t i = begin; i < end && m_Prefetching.size() < MaxPrefetched; ++i)
            for (const Transform* child : m_Prefetching[i]->m_Transform->Children())
                if (child->GetGameObject().m_ActiveSelf) AddPrefetchRoot(child->GetGameObject());
        begin = end;
    }
    m_Prefetching.clear();
}

// ---------------------------------------------------------------------------------------------
// Component lifecycle

void World::ComponentAttached(Component& component)
{
    component.m_Sequence = m_NextSequence++;
    if (m_ConstructionDepth > 0)
    {
        m_Constructed.emplace_back(&component);
        return;
    }
    if (!component.GetGameObject().ActiveInHierarchy()) return;
    // Awake may destroy the component (or its object) at once.
    const Ref<Component> alive(&component);
    WakeComponent(component);
    if (alive && !component.m_Destroyed && component.m_Enabled &&
        component.GetGameObject().ActiveInHierarchy())
        EnableComponent(component);
}

void World::BeginConstruction()
{
    // What this construction builds goes on the list above what a construction under way (one
    // whose wake hooks are running) still has there.
    if (m_ConstructionDepth++ == 0) m_ConstructionStarts.push_back(m_Constructed.size());
}

void World::EndConstruction()
{
    if (m_ConstructionDepth == 0 || --m_ConstructionDepth > 0) return;
    const std::size_t begin = m_ConstructionStarts.back();
    m_ConstructionStarts.pop_back();
    const std::size_t end = m_Constructed.size();
    for (std::size_t i = begin; i < end; ++i)
    {
        const Ref<Component> ref = m_Constructed[i];
        Component* c = ref.Get();
        if (!c || c->m_Destroyed || !c->GetGameObject().ActiveInHierarchy()) continue;
        WakeComponent(*c);
        if (ref && !c->m_Destroyed && c->m_Enabled && c->GetGameObject().ActiveInHierarchy())
            EnableComponent(*c);
    }
    m_Constructed.resize(begin);
}

void World::WakeComponent(Component& component)
{
    if (component.m_Awoken) return;
    component.m_Awoken = true;
    component.Awake();
}

void World::EnableComponent(Component& component, bool noted)
{
    if (component.m_OnEnableCalled || component.GetGameObject().m_BeingDestroyed) return;
    component.m_OnEnableCalled = true;
    if (!noted) component.GetGameObject().GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    Join(component);
    component.OnEnable();
}

void World::DisableComponent(Component& component, bool noted)
{
    if (!component.m_OnEnableCalled) return;
    component.m_OnEnableCalled = false;
    if (!noted) component.GetGameObject().GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    Leave(component);
    component.OnDisable();
}

void World::SetComponentEnabled(Component& component, bool enabled)
{
    GameObject& go = component.GetGameObject();
    if (m_ConstructionDepth > 0 || !go.ActiveInHierarchy() || go.m_BeingDestroyed || component.m_Destroyed)
        return;
    if (enabled)
    {
        const Ref<Component> alive(&component);
        WakeComponent(component);
        if (alive && !component.m_Destroyed && component.m_Enabled) EnableComponent(component);
    }
    else
        DisableComponent(component);
}

void World::Activate(GameObject& root, bool active)
{
    // Counted even when it does nothing now: the objects' state has changed all the same.
    ++m_ActivationWalks;
    if (m_ConstructionDepth > 0) return;
    // The subtree goes on the scratch stack, above what any walk under way has there; hooks may
    // start walks of their own above this one, and each takes its part off again.
    const std::size_t begin = m_Subtrees.size();
    // What is shown or hidden has often sat unused for a while, out of the caches: the objects
    // of a subtree that branches, and their components, are asked for all at once before the
    // walk waits on any of them (a lone object or a short chain has nothing to overlap).
    if (root.GetTransform().ChildCount() > 1)
    {
        AddPrefetchRoot(root);
        PrefetchLevels();
    }
    CollectSubtree(root, m_Subtrees, true);
    const std::size_t end = m_Subtrees.size();
    // Every object collected has just changed to `active`, and stays so until a hook activates
    // or deactivates something (which is another walk) or reparents it (which walks too when it
    // changes the object's state): until then the state needs no walk up the hierarchy.
    const std::uint64_t walk = m_ActivationWalks;
    const auto stillHolds = [this, walk, active](const GameObject& go)
    { return m_ActivationWalks == walk || go.ActiveInHierarchy() == active; };
    for (std::size_t i = begin; i < end; ++i)
    {
        const Ref<GameObject> ref = m_Subtrees[i];
        GameObject* go = ref.Get();
        // A hook further up may have changed the hierarchy; act only where the state still holds.
        if (!go || go->m_BeingDestroyed || !stillHolds(*go)) continue;
        // Once for the object rather than for each component: the layout and the pointer hits
        // look at the object, not at which of its components changed.
        go->GetTransform().NoteChange(WatchedChanges::Kind::Structure);
        std::size_t index = 0;
        std::uint64_t last = 0;
        while (Component* component = go->ComponentAfter(last, index))
        {
            Component& c = *component;
            last = c.m_Sequence;
            if (c.m_Destroyed) continue;
            if (active)
            {
                // Awake may destroy the component (or its object) at once; an object that is
                // shown again has been awake since its first time.
                bool alive = true;
                if (!c.m_Awoken)
                {
                    const Ref<Component> awake(&c);
                    WakeComponent(c);
                    alive = awake && !c.m_Destroyed;
                }
                if (alive && c.m_Enabled && stillHolds(*go)) EnableComponent(c, true);
            }
            else
            {
                DisableComponent(c, true);
                StopRoutines(c);
            }
            if (!ref) break;
        }
    }
    m_Subtrees.resize(begin);
}

void World::Join(Component& component)
{
    // Most components (the UI's, the renderers) take part in no pass: they skip the lists.
    if (component.m_Hooks & AnyListHook)
        for (int k = 0; k < ListCount; ++k)
        {
            if (!(component.m_Hooks & ListHook[k])) continue;
            component.m_ListIndex[k] = static_cast<std::uint32_t>(m_Lists[k].size());
            m_Lists[k].push_back(&component);
        }
    if (component.m_Started) return;
    if (component.m_Hooks & HookStart)
    {
        component.m_StartIndex = static_cast<std::uint32_t>(m_PendingStart.size());
        m_PendingStart.push_back(&component);
    }
    else
        component.m_Started = true;
}

void World::Leave(Component& component)
{
    if (component.m_Hooks & AnyListHook)
        for (int k = 0; k < ListCount; ++k)
        {
            std::uint32_t& index = component.m_ListIndex[k];
            if (index == NoIndex) continue;
            m_Lists[k][index] = nullptr;
            m_ListHoles[k] = true;
            index = NoIndex;
        }
    if (component.m_StartIndex != NoIndex)
    {
        m_PendingStart[component.m_StartIndex] = nullptr;
        component.m_StartIndex = NoIndex;
    }
}

void World::RunPendingStarts()
{
    if (m_PendingStart.empty()) return;
    std::stable_sort(m_PendingStart.begin(), m_PendingStart.end(),
                     [](const Component* a, const Component* b)
                     {
                         if (!a || !b) return a != nullptr && b == nullptr;
                         return a->m_Sequence < b->m_Sequence;
                     });
    for (std::size_t i = 0; i < m_PendingStart.size(); ++i)
        if (m_PendingStart[i]) m_PendingStart[i]->m_StartIndex = static_cast<std::uint32_t>(i);
    // Components enabled by a Start are appended and started in this same pass.
    for (std::size_t i = 0; i < m_PendingStart.size(); ++i)
    {
        Component* c = m_PendingStart[i];
        if (!c) continue;
        m_PendingStart[i] = nullptr;
        c->m_StartIndex = NoIndex;
        c->m_Started = true;
        c->Start();
    }
    m_PendingStart.clear();
}

void World::RunList(List list)
{
    ++m_ListWalking[list];
    std::vector<Component*>& components = m_Lists[list];
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = components[i];
        if (!c || !c->m_Started) continue;
        switch (list)
        {
        case FixedUpdateList:
            c->FixedUpdate();
            break;
        case UpdateList:
            c->Update();
            break;
        case LateUpdateList:
            c->LateUpdate();
            break;
        case ListCount:
            break;
        }
    }
    if (--m_ListWalking[list] == 0 && m_ListHoles[list]) CompactList(list);
}

void World::CompactList(List list)
{
    std::vector<Component*>& components = m_Lists[list];
    std::size_t out = 0;
    for (Component* c : components)
    {
        if (!c) continue;
        c->m_ListIndex[list] = static_cast<std::uint32_t>(out);
        components[out++] = c;
    }
    components.resize(out);
    m_ListHoles[list] = false;
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Step(double deltaTime)
{
    if (deltaTime < 0.0) deltaTime = 0.0;
    Clock& clock = m_Clock;
    ++clock.FrameCount;
    clock.UnscaledDeltaTime = static_cast<float>(deltaTime);
    clock.UnscaledTime += deltaTime;
    const double scaled = deltaTime * clock.TimeScale;
    clock.DeltaTime = static_cast<float>(scaled);
    clock.Time += scaled;

    Phase(FramePhase::Input).Invoke();
    Phase(FramePhase::UiEvents).Invoke();
    Phase(FramePhase::Callbacks).Invoke();
    RunPendingStarts();
    RunFixedSteps(scaled);
    RunPendingStarts();
    RunList(UpdateList);
    RunRoutines();
    RunTimers();
    Phase(FramePhase::Tweens).Invoke();
    Phase(FramePhase::Animation).Invoke();
    RunList(LateUpdateList);
    Phase(FramePhase::Layout).Invoke();
    Phase(FramePhase::Render).Invoke();
    ProcessDestroys();
}

void World::RunFixedSteps(double scaledDeltaTime)
{
    Clock& clock = m_Clock;
    m_FixedAccumulator += scaledDeltaTime;
    int steps = 0;
    while (m_FixedAccumulator + TimeEpsilon >= clock.FixedDeltaTime && steps < MaxFixedStepsPerFrame)
    {
        // Most frames have no fixed step; what gets the scene ready for one is not needed on those.
        if (steps == 0) Phase(FramePhase::BeforeFixedSteps).Invoke();
        m_FixedAccumulator -= clock.FixedDeltaTime;
        ++steps;
        clock.InFixedStep = true;
        clock.FixedTime += clock.FixedDeltaTime;
        RunList(FixedUpdateList);
        Phase(FramePhase::Physics).Invoke();
        clock.InFixedStep = false;
        RunPendingStarts();
    }
    // A long stall must not snowball into ever more catch-up steps.
    if (steps == MaxFixedStepsPerFrame && m_FixedAccumulator > clock.FixedDeltaTime) m_FixedAccumulator = 0.0;
    clock.FixedStepFraction =
        clock.FixedDeltaTime > 0.0f
            ? static_cast<float>(std::clamp(m_FixedAccumulator / clock.FixedDeltaTime, 0.0, 1.0))
            : 0.0f;
    Phase(FramePhase::AfterFixedSteps).Invoke();
}

void World::NotifyFocus(bool focused)
{
    std::vector<Ref<Component>> targets;
    for (const auto& object : m_Objects)
        for (const auto& c : object->m_Components)
            if ((c->m_Hooks & HookFocus) && c->m_OnEnableCalled) targets.emplace_back(c.get());
    for (const Ref<Component>& c : targets)
        if (c) c->OnApplicationFocus(focused);
}

void World::Shutdown()
{
    if (m_ShuttingDown) return;
    m_ShuttingDown = true;
    std::vector<Ref<Component>> targets;
    std::vector<Ref<GameObject>> objects;
    for (GameObject* root : m_Roots)
        CollectSubtree(*root, objects, true);
    for (const Ref<GameObject>& go : objects)
        for (const auto& c : go->m_Components)
            if ((c->m_Hooks & HookQuit) && c->m_Awoken && go->ActiveInHierarchy())
                targets.emplace_back(c.get());
    for (const Ref<Component>& c : targets)
        if (c) c->OnApplicationQuit();
    // Destroy hooks may still create objects; a few rounds catch those without looping forever.
    for (int round = 0; round < 4 && !m_Roots.empty(); ++round)
    {
        std::vector<Ref<GameObject>> roots(m_Roots.begin(), m_Roots.end());
        for (const Ref<GameObject>& root : roots)
            if (root && !root->m_BeingDestroyed) DestroyObjectNow(*root);
    }
    m_DestroyQueue.clear();
    m_DelayedDestroys.clear();
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Object& target, float delay)
{
    if (delay > 0.0f)
    {
        m_DelayedDestroys.push_back({&target, target.Slot(), target.Generation(), Now() + delay});
        return;
    }
    if (target.IsDestroyRequested()) return;
    if (dynamic_cast<Transform*>(&target))
    {
        Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    target.MarkDestroyRequested();
    // Objects on their way out are gone for the UI at once.
    if (auto* go = dynamic_cast<GameObject*>(&target))
        go->GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    m_DestroyQueue.emplace_back(&target);
}

void World::DestroyImmediate(Object& target)
{
    if (auto* go = dynamic_cast<GameObject*>(&target))
    {
        DestroyObjectNow(*go);
        return;
    }
    if (dynamic_cast<Transform*>(&target))
    {
        Log::Error("DestroyImmediate: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    if (auto* c = dynamic_cast<Component*>(&target)) DestroyComponentNow(*c);
}

void World::DeactivateAtEndOfFrame(GameObject& object)
{
    m_DeactivateQueue.emplace_back(&object);
}

void World::ProcessDestroys()
{
    for (std::size_t i = 0; i < m_DeactivateQueue.size(); ++i)
        if (GameObject* object = m_DeactivateQueue[i].Get()) object->SetActive(false);
    m_DeactivateQueue.clear();
    for (std::size_t i = 0; i < m_DelayedDestroys.size();)
    {
        const DelayedDestroy d = m_DelayedDestroys[i];
        if (m_Clock.Time + TimeEpsilon < d.Due)
        {
            ++i;
            continue;
        }
        m_DelayedDestroys.erase(m_DelayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        if (Object* target = Object::Resolve(d.Slot, d.Generation)) Destroy(*target);
    }
    // Destroy hooks may ask for more destruction; those go in this same pass.
    for (std::size_t i = 0; i < m_DestroyQueue.size(); ++i)
    {
        Object* target = m_DestroyQueue[i].Get();
        if (!target) continue;
        if (auto* go = dynamic_cast<GameObject*>(target))
            DestroyObjectNow(*go);
        else if (auto* c = dynamic_cast<Component*>(target))
            DestroyComponentNow(*c);
    }
    m_DestroyQueue.clear();
}

void World::DestroyObjectNow(GameObject& object)
{
    if (object.m_BeingDestroyed) return;
    // On the scratch stack, as in Activate: destroy hooks may destroy more.
    const std::size_t begin = m_Subtrees.size();
    CollectSubtree(object, m_Subtrees, false);
    const std::size_t end = m_Subtrees.size();
    for (std::size_t s = begin; s < end; ++s)
        m_Subtrees[s]->m_BeingDestroyed = true;
    for (std::size_t s = begin; s < end; ++s)
    {
        GameObject* go = m_Subtrees[s].Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->m_Components.size(); ++i)
        {
            Component& c = *go->m_Components[i];
            DisableComponent(c);
            RemoveRoutinesAndTimers(c);
        }
    }
    for (std::size_t s = begin; s < end; ++s)
    {
        GameObject* go = m_Subtrees[s].Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->m_Components.size(); ++i)
        {
            Component& c = *go->m_Components[i];
            if (c.m_Destroyed) continue;
            RemoveRoutinesAndTimers(c);
            if (c.m_Awoken) c.OnDestroy();
            c.m_Destroyed = true;
        }
    }
    m_Subtrees.resize(begin);
    Transform& t = object.GetTransform();
    if (t.m_Parent)
        t.m_Parent->DetachChild(&t);
    else
        RemoveRoot(object);
    FreeObject(object);
}

void World::FreeObject(GameObject& object)
{
    // Children first, so that no freed parent is read while its subtree goes.
    while (!object.m_Transform->m_Children.empty())
    {
        Transform* child = object.m_Transform->m_Children.back();
        object.m_Transform->m_Children.pop_back();
        child->m_Parent = nullptr;
        FreeObject(child->GetGameObject());
    }
    for (const auto& c : object.m_Components)
        Leave(*c);
    const std::size_t index = object.m_StorageIndex;
    std::unique_ptr<GameObject> owned = std::move(m_Objects[index]);
    if (index + 1 != m_Objects.size())
    {
        m_Objects[index] = std::move(m_Objects.back());
        m_Objects[index]->m_StorageIndex = index;
    }
    m_Objects.pop_back();
    // `owned` goes out of scope here: components, then the object itself.
}

void World::DestroyComponentNow(Component& component)
{
    GameObject& go = component.GetGameObject();
    // While its object is being torn down the component goes with it, in order; removing it here
    // would shift the object's component list under that walk.
    if (component.m_Destroyed || go.m_BeingDestroyed || dynamic_cast<Transform*>(&component)) return;
    DisableComponent(component);
    RemoveRoutinesAndTimers(component);
    if (component.m_Awoken) component.OnDestroy();
    component.m_Destroyed = true;
    Leave(component);
    auto& components = go.m_Components;
    const auto it = std::find_if(components.begin(), components.end(),
                                 [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != components.end()) components.erase(it);
    go.ForgetLookups();
    go.GetTransform().NoteChange(WatchedChanges::Kind::Structure);
}

// ---------------------------------------------------------------------------------------------
// Routines and timers

RoutineHandle World::StartRoutine(Component& owner, Routine routine)
{
    if (!routine) return {};
    if (!owner.GetGameObject().ActiveInHierarchy() || owner.GetGameObject().m_BeingDestroyed)
    {
        Log::Error("StartCoroutine: " + owner.GetGameObject().Path() +
                   " is inactive; the routine was not started");
        return {};
    }
    const std::uint64_t id = m_NextRoutineId++;
    m_Routines.push_back({id, &owner, routine.Release(), 0, 0.0, 0, false, false});
    Resume(m_Routines.size() - 1);
    return {id};
}

void World::Resume(std::size_t index)
{
    Routine::Handle frame = m_Routines[index].Frame;
    m_Routines[index].Executing = true;
    frame.promise().Kind = Routine::WaitKind::None;
    frame.resume();
    // The routine may have started others: the vector may have moved.
    RunningRoutine& r = m_Routines[index];
    r.Executing = false;
    if (frame.promise().Error)
    {
        try
        {
            std::rethrow_exception(frame.promise().Error);
        }
        catch (const std::exception& e)
        {
            Log::Error(std::string("routine on ") + r.Owner->GetGameObject().Path() + " failed: " + e.what());
        }
        catch (...)
        {
            Log::Error("routine on " + r.Owner->GetGameObject().Path() + " failed");
        }
        r.Cancelled = true;
    }
    if (frame.done() || r.Cancelled)
    {
        frame.destroy();
        r.Frame = {};
        r.Cancelled = true;
        m_RoutineHoles = true;
        return;
    }
    ArmRoutine(r);
}

void World::ArmRoutine(RunningRoutine& routine)
{
    const Routine::promise_type& promise = routine.Frame.promise();
    routine.ArmedFrame = m_Clock.FrameCount;
    routine.WaitFrame = m_Clock.FrameCount;
    if (promise.Kind == Routine::WaitKind::Seconds) routine.WaitUntilTime = Now() + promise.Seconds;
}

void World::StopRoutine(Component& owner, RoutineHandle handle)
{
    for (RunningRoutine& r : m_Routines)
    {
        if (r.Id != handle.Id || r.Owner != &owner || r.Cancelled) continue;
        r.Cancelled = true;
        m_RoutineHoles = true;
        // A routine that stops itself finishes its current step first; its frame goes when it suspends.
        if (!r.Executing && r.Frame)
        {
            r.Frame.destroy();
            r.Frame = {};
        }
        return;
    }
}

void World::StopRoutines(Component& owner)
{
    for (RunningRoutine& r : m_Routines)
        if (r.Owner == &owner && !r.Cancelled) StopRoutine(owner, {r.Id});
}

void World::RunRoutines()
{
    m_WalkingRoutines = true;
    const std::size_t count = m_Routines.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const RunningRoutine& r = m_Routines[i];
        if (r.Cancelled || r.Executing || !r.Frame) continue;
        const Routine::promise_type& promise = r.Frame.promise();
        bool due = false;
        switch (promise.Kind)
        {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame:
            due = m_Clock.FrameCount > r.WaitFrame;
            break;
        case Routine::WaitKind::Seconds:
            due = m_Clock.FrameCount > r.ArmedFrame && m_Clock.Time + TimeEpsilon >= r.WaitUntilTime;
            break;
        case Routine::WaitKind::Until:
            due = promise.Check(promise.CheckState);
            break;
        }
        if (due) Resume(i);
    }
    m_WalkingRoutines = false;
    if (m_RoutineHoles)
    {
        std::erase_if(m_Routines, [](const RunningRoutine& r) { return r.Cancelled && !r.Executing; });
        m_RoutineHoles = false;
    }
}

void World::RemoveRoutinesAndTimers(Component& component)
{
    StopRoutines(component);
    CancelTimers(component, AnyOperation);
}

void World::AddTimer(Component& owner, std::uint32_t operationId, double delay)
{
    m_Timers.push_back({&owner, operationId, Now() + std::max(0.0, delay), m_Clock.FrameCount, false});
}

void World::CancelTimers(Component& owner, std::uint32_t operationId)
{
    for (Timer& t : m_Timers)
        if (t.Owner == &owner && (operationId == AnyOperation || t.OperationId == operationId))
            t.Cancelled = true;
}

bool World::HasTimer(const Component& owner, std::uint32_t operationId) const
{
    for (const Timer& t : m_Timers)
        if (!t.Cancelled && t.Owner == &owner &&
            (operationId == AnyOperation || t.OperationId == operationId))
            return true;
    return false;
}

void World::RunTimers()
{
    const std::size_t count = m_Timers.size();
    bool fired = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        Timer& t = m_Timers[i];
        if (t.Cancelled || m_Clock.FrameCount <= t.ArmedFrame || m_Clock.Time + TimeEpsilon < t.Due) continue;
        t.Cancelled = true;
        fired = true;
        Component* owner = t.Owner;
        const std::uint32_t id = t.OperationId;
        if (OperationFn fn = owner->Type() ? owner->Type()->FindOperation(id) : nullptr) fn(*owner, {});
    }
    if (fired || count != m_Timers.size())
        std::erase_if(m_Timers, [](const Timer& t) { return t.Cancelled; });
}

} // namespace engine
