/*
 * Turns a template's JSON into game objects in a world, in two passes. The first pass walks the
 * JSON, creates the objects and their components, and queues the component fields unread; the
 * second reads the queued fields once the whole tree stands, so a reference may point to an object
 * that comes later in the file. A file read along the way gets a scope of its own, holding the
 * reader, its faults and the roots that references resolve against, and a nested template opens
 * another. The public functions bracket a build with the world's construction calls and log the
 * collected faults, while validation builds in a throwaway world and returns them instead.
 */
#include "engine/assets/Template.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/Reflect.h"
#include <memory>

namespace engine
{

namespace
{
// "template" is missing on purpose: BuildNode branches off on that key before it checks the names,
// and BuildNested makes its own exception for it.
const char* const NodeKeys[] = {"name",     "active", "layer",      "position",
                                "rotation", "scale",  "components", "children"};

bool IsNodeKey(const std::string& key)
{
    for (const char* k : NodeKeys)
        if (key == k) return true;
    return false;
}
} // namespace

/// Reads a template's JSON into objects; references resolve against the roots of the file
/// being read (a nested template's own references against its own root).
class TemplateBuilder
{
public:
    TemplateBuilder(World& world, AssetDatabase* database) : m_World(world), m_Database(database) {}

    // The queue holds pointers into the JSON of `prefab` and of the templates nested in it, so
    // these must stay alive and unchanged until this returns.
    std::vector<GameObject*> Build(const Template& prefab, Transform* parent)
    {
        FileScope& scope = NewScope(prefab.File());
        std::vector<GameObject*> roots;
        const nlohmann::json& json = prefab.Json();
        if (prefab.IsScene())
        {
            FieldReader::Scope objectsKey(*scope.Input, "objects");
            const nlohmann::json& objects = json["objects"];
            if (!objects.is_array())
                scope.Input->Error("expected an array of objects");
            else
                for (std::size_t i = 0; i < objects.size(); ++i)
                {
                    FieldReader::Scope index(*scope.Input, i);
                    // A root that cannot be built is left out and the remaining ones are still
                    // built, so the result can be shorter than the array.
                    if (GameObject* root = BuildNode(objects[i], parent, scope)) roots.push_back(root);
                }
            // The roots must be in the scope before ReadAllFields runs: ResolveObject finds
            // nothing while they are empty.
            scope.Roots = roots;
            scope.IsScene = true;
        }
        else if (GameObject* root = BuildNode(json, parent, scope))
        {
            roots.push_back(root);
            scope.Roots = roots;
        }
        ReadAllFields();
        return roots;
    }

    // Faults come in the order the scopes were opened, so those of the outer file stand before
    // those of the templates nested in it, whichever pass found them.
    std::vector<std::string> Faults() const
    {
        std::vector<std::string> all;
        for (const auto& scope : m_Scopes)
            all.insert(all.end(), scope->Input->Errors().begin(), scope->Input->Errors().end());
        return all;
    }

private:
    struct FileScope;

    class ScopeReader final : public FieldReader
    {
    public:
        ScopeReader(std::string file, FileScope& scope, AssetDatabase* database)
            : FieldReader(std::move(file)), m_Scope(scope), m_Database(database)
        {
        }

        // In a scene the first part of the path names a root: "Player/Gun" looks for a root
        // "Player" and then for "Gun" below it. Root names may repeat; a root that matches by name
        // but lacks the rest of the path is passed over and the next one is tried.
        GameObject* ResolveObject(std::string_view path) override
        {
            if (m_Scope.Roots.empty()) return nullptr;
            if (!m_Scope.IsScene)
            {
                // With a single root the path starts below it, so the root's own name is not part
                // of the path.
                Transform* t = m_Scope.Roots.front()->GetTransform().Find(path);
                return t ? &t->GetGameObject() : nullptr;
            }
            const std::size_t slash = path.find('/');
            // Without a slash `slash` is npos and this takes the whole path as the root's name.
            const std::string_view rootName = path.substr(0, slash);
            for (GameObject* root : m_Scope.Roots)
            {
                if (root->Name() != rootName) continue;
                if (slash == std::string_view::npos) return root;
                if (Transform* t = root->GetTransform().Find(path.substr(slash + 1)))
                    return &t->GetGameObject();
            }
            return nullptr;
        }

        Asset* ResolveAsset(std::string_view path) override
        {
            // Passing this reader lets the faults of a failed load land among this file's errors,
            // which BuildNested relies on when it compares the error count before and after.
            return m_Database ? m_Database->LoadReferenced(path, *this) : nullptr;
        }

    private:
        // The scope that owns this reader. The reference holds because a FileScope stays at its
        // heap address for the builder's life.
        FileScope& m_Scope;
        AssetDatabase* m_Database;
    };

    // One per reading of a file, not one per file: a template nested twice gets two scopes, so
    // each copy's references stay inside that copy.
    struct FileScope
    {
        std::unique_ptr<ScopeReader> Input;
        std::vector<GameObject*> Roots;
        bool IsScene = false;
    };

    // A component whose fields wait for the second pass. `Fields` points into a template's JSON
    // and `Owner` into m_Scopes; neither is owned here.
    struct PendingFields
    {
        Component* Target;
        const TypeInfo* Type;
        const nlohmann::json* Fields;
        FileScope* Owner;
        std::string Path; // JSON pointer of the component entry
    };

    FileScope& NewScope(const std::string& file)
    {
        auto scope = std::make_unique<FileScope>();
        // The reader needs the scope's address, so the scope is allocated first and the reader put
        // into it afterwards.
        scope->Input = std::make_unique<ScopeReader>(file, *scope, m_Database);
        m_Scopes.push_back(std::move(scope));
        return *m_Scopes.back();
    }

    // Returns null only when no object could be made; other faults are recorded and the build goes
    // on, so that one run reports as many as possible. Objects are created before their children,
    // which need the parent's transform.
    GameObject* BuildNode(const nlohmann::json& node, Transform* parent, FileScope& scope)
    {
        FieldReader& r = *scope.Input;
        if (!node.is_object())
        {
            r.Error("expected an object");
            return nullptr;
        }
        // Must come before the key check below, which would report "template" as unknown.
        if (node.contains("template")) return BuildNested(node, parent, scope);

        for (const auto& [key, value] : node.items())
            if (!IsNodeKey(key))
            {
                FieldReader::Scope keyScope(r, key);
                r.Error("unknown key '" + key + "' of an object");
            }

        std::string name = "GameObject";
        if (node.contains("name"))
        {
            FieldReader::Scope keyScope(r, "name");
            FieldCodec<std::string>::Read(name, node["name"], r);
        }
        GameObject& go = m_World.CreateGameObject(name, parent);
        ApplyObjectSettings(go, node, scope);

        ForEachEntry(node, "components", "expected an array of components", r,
                     [&](const nlohmann::json& entry) { AddComponent(go, entry, scope); });
        // Children come after the object's own components, so in the second pass a parent's fields
        // are read before those of its children.
        BuildChildren(go, node, scope);
        return &go;
    }

    // Builds the nested file's tree and lays the settings of `node` over it. The nested JSON is
    // read in the scope `inner`, while everything written in `node` is read in `outer`, so faults
    // name the file they stand in and references resolve against that file's roots.
    GameObject* BuildNested(const nlohmann::json& node, Transform* parent, FileScope& outer)
    {
        FieldReader& r = *outer.Input;
        const Template* nested = nullptr;
        {
            FieldReader::Scope key(r, "template");
            const nlohmann::json& ref = node["template"];
            if (!ref.is_string())
            {
                r.Error("expected the content path of a template");
                return nullptr;
            }
            // Taken before the load to tell whether the resolver reported anything. If the count
            // goes from 2 to 3 and no asset comes back, the fault is already named; if it stays at
            // 2, or an asset of another kind came back, the message is added here.
            const std::size_t faults = r.Errors().size();
            Asset* asset = r.ResolveAsset(ref.get<std::string>());
            nested = dynamic_cast<const Template*>(asset);
            if (!nested)
            {
                // A broken template was reported by the resolver, with its own fault.
                if (asset || r.Errors().size() == faults)
                    r.Error("broken reference: no template '" + ref.get<std::string>() + "'");
                return nullptr;
            }
            // The overrides below apply to one root object, and a scene may have several or none.
            if (nested->IsScene())
            {
                r.Error("'" + ref.get<std::string>() + "' is a scene, not a template");
                return nullptr;
            }
        }
        for (const auto& [key, value] : node.items())
            if (key != "template" && !IsNodeKey(key))
            {
                FieldReader::Scope keyScope(r, key);
                r.Error("unknown key '" + key + "' of an object");
            }

        FileScope& inner = NewScope(nested->File());
        GameObject* root = BuildNode(nested->Json(), parent, inner);
        if (!root) return nullptr;
        // Build sets only the outermost scope's roots. Without this line the references inside the
        // nested file would resolve to nothing in the second pass.
        inner.Roots = {root};

        if (node.contains("name"))
        {
            std::string name;
            FieldReader::Scope key(r, "name");
            FieldCodec<std::string>::Read(name, node["name"], r);
            // An empty name keeps the one the template gave its root.
            if (!name.empty()) root->SetName(name);
        }
        // Runs after the nested tree is built, so values given here replace the template's own,
        // and settings not mentioned keep them.
        ApplyObjectSettings(*root, node, outer);
        // These entries are queued behind the template's own component entries. ReadAllFields goes
        // through the queue in order, so the outer file's values are read last and win.
        ForEachEntry(node, "components", "expected an array of components", r,
                     [&](const nlohmann::json& entry) { OverrideComponent(*root, entry, outer); });
        // The children listed here are added to those the template already gave its root; they
        // replace none.
        BuildChildren(*root, node, outer);
        return root;
    }

    // The result of BuildNode is dropped: a child that cannot be built is reported there and its
    // siblings are still built.
    void BuildChildren(GameObject& go, const nlohmann::json& node, FileScope& scope)
    {
        ForEachEntry(node, "children", "expected an array of objects", *scope.Input,
                     [&](const nlohmann::json& child) { BuildNode(child, &go.GetTransform(), scope); });
    }

    /// Calls `visit` for each element of the optional array `node[key]`, with the reader's path
    /// on that element, so faults inside name it.
    template <class Visit>
    static void ForEachEntry(const nlohmann::json& node, const char* key, const char* notAnArray,
                             FieldReader& r, Visit visit)
    {
        // A missing key is no fault and visits nothing, just like an empty array.
        const auto it = node.find(key);
        if (it == node.end()) return;
        FieldReader::Scope keyScope(r, key);
        if (!it->is_array())
        {
            r.Error(notAnArray);
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i)
        {
            FieldReader::Scope index(r, i);
            visit((*it)[i]);
        }
    }

    // Touches only what `node` mentions, since it serves both fresh objects and the roots of
    // nested templates, whose other settings must survive.
    void ApplyObjectSettings(GameObject& go, const nlohmann::json& node, FileScope& scope)
    {
        FieldReader& r = *scope.Input;
        Transform& t = go.GetTransform();
        if (const auto it = node.find("active"); it != node.end())
        {
            FieldReader::Scope key(r, "active");
            bool active = true;
            FieldCodec<bool>::Read(active, *it, r);
            go.SetActive(active);
        }
        // Accepts an integer from 0 to 31 or a name that Layers knows. 32, -1 and 1.5 all end in
        // the error, and the object keeps the layer it had.
        if (const auto it = node.find("layer"); it != node.end())
        {
            FieldReader::Scope key(r, "layer");
            // As a 64-bit number: get<int> would wrap 4294967297 round to layer 1.
            if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() < 32)
                go.SetLayer(it->get<int>());
            else if (it->is_string() && Layers::FromName(it->get<std::string>()) >= 0)
                go.SetLayer(Layers::FromName(it->get<std::string>()));
            else
                r.Error("expected a layer name or a number from 0 to 31");
        }
        if (const auto it = node.find("position"); it != node.end())
        {
            FieldReader::Scope key(r, "position");
            glm::vec3 position = t.LocalPosition();
            FieldCodec<glm::vec3>::Read(position, *it, r);
            t.SetLocalPosition(position);
        }
        if (const auto it = node.find("rotation"); it != node.end())
        {
            FieldReader::Scope key(r, "rotation");
            glm::quat rotation = t.LocalRotation();
            FieldCodec<glm::quat>::Read(rotation, *it, r);
            t.SetLocalRotation(rotation);
        }
        // A single number scales all three axes alike: 2 becomes (2, 2, 2). Anything else is read
        // as a vector.
        if (const auto it = node.find("scale"); it != node.end())
        {
            FieldReader::Scope key(r, "scale");
            glm::vec3 scale = t.LocalScale();
            float uniform = 1.0f;
            if (it->is_number())
            {
                FieldCodec<float>::Read(uniform, *it, r);
                scale = glm::vec3(uniform);
            }
            else
                FieldCodec<glm::vec3>::Read(scale, *it, r);
            t.SetLocalScale(scale);
        }
    }

    // Returns null after reporting the fault, so callers just skip the entry. The tests run in
    // this order because the const operator[] of the JSON library requires the key to exist.
    const TypeInfo* ComponentType(const nlohmann::json& entry, FieldReader& r)
    {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        {
            r.Error("expected {\"type\": \"ComponentName\", ...fields}");
            return nullptr;
        }
        const std::string name = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type || !type->IsComponent())
        {
            FieldReader::Scope key(r, "type");
            r.Error("unknown component type '" + name + "'");
            return nullptr;
        }
        return type;
    }

    void AddComponent(GameObject& go, const nlohmann::json& entry, FileScope& scope)
    {
        FieldReader& r = *scope.Input;
        const TypeInfo* type = ComponentType(entry, r);
        if (!type) return;
        Component* component = go.AddComponent(*type);
        // The path is stored now because the scopes that make it up are popped again long before
        // the fields are read.
        m_Pending.push_back({component, type, &entry, &scope, r.CurrentPath()});
    }

    /// Fields for a component the nested template already has (the first of that type) merge
    /// into it; a type it lacks is added.
    void OverrideComponent(GameObject& go, const nlohmann::json& entry, FileScope& scope)
    {
        FieldReader& r = *scope.Input;
        const TypeInfo* type = ComponentType(entry, r);
        if (!type) return;
        // The nested template's components already exist here, though their fields are still
        // unread. Two entries of one type both land on the first component of that type, and a
        // field set in both takes the later value.
        for (const auto& c : go.Components())
            if (c->Type() && c->Type() == type)
            {
                m_Pending.push_back({c.get(), type, &entry, &scope, r.CurrentPath()});
                return;
            }
        AddComponent(go, entry, scope);
    }

    // References in the fields can only resolve now: the objects they name exist and the roots of
    // the scopes are set.
    void ReadAllFields()
    {
        for (const PendingFields& pending : m_Pending)
        {
            FieldReader& r = *pending.Owner->Input;
            // Re-enter the component's JSON path so that faults name it.
            std::vector<std::string> parts;
            // Starts behind the leading slash: "/components/0" splits into "components" and "0".
            // Splitting at slashes is enough, since these paths hold only "objects", "children",
            // "components" and indices.
            std::size_t start = 1;
            while (start <= pending.Path.size())
            {
                const std::size_t slash = pending.Path.find('/', start);
                // At the last part `slash` is npos, and substr cuts the oversized length down to
                // the rest of the string.
                parts.push_back(pending.Path.substr(start, slash - start));
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            for (const std::string& part : parts)
                r.Push(part);
            // "type" is passed along as the one key of the entry that is not a field of the
            // component.
            pending.Type->ReadFields(pending.Type->FromComponent(pending.Target), *pending.Fields, r,
                                     {"type"});
            // Takes off exactly what was pushed, as later entries of the same file use the same
            // reader.
            for (std::size_t i = 0; i < parts.size(); ++i)
                r.Pop();
        }
        m_Pending.clear();
    }

    World& m_World;
    AssetDatabase* m_Database;
    // Held by pointer so that the FileScope references and pointers handed out stay valid while
    // nested templates add to the vector.
    std::vector<std::unique_ptr<FileScope>> m_Scopes;
    std::vector<PendingFields> m_Pending;
};

// The database is kept as a plain pointer and used at each build, so it must outlive those builds.
Template::Template(nlohmann::json root, AssetDatabase& database)
    : m_Json(std::move(root)), m_Database(&database)
{
}

// The placement is applied after the fields are read and before construction ends, so it overrides
// the authored transform and is in force before the tree is woken. In a scene only the first root
// is moved, though all of them get the parent.
GameObject* Template::Instantiate(World& world, const Placement& placement) const
{
    world.BeginConstruction();
    TemplateBuilder builder(world, m_Database);
    std::vector<GameObject*> roots = builder.Build(*this, placement.Parent);
    if (!roots.empty())
    {
        Transform& t = roots.front()->GetTransform();
        if (placement.Position && placement.Rotation)
            t.SetPositionAndRotation(*placement.Position, *placement.Rotation);
        else if (placement.Position)
            t.SetPosition(*placement.Position);
        else if (placement.Rotation)
            t.SetRotation(*placement.Rotation);
    }
    for (const std::string& fault : builder.Faults())
        Log::Error(fault);
    world.EndConstruction();
    return roots.empty() ? nullptr : roots.front();
}

// With position and rotation left unset the root keeps its authored transform.
GameObject* Template::Instantiate(World& world, Transform* parent) const
{
    Placement placement;
    placement.Parent = parent;
    return Instantiate(world, placement);
}

// Roots get no parent and no placement, so they stand where the file puts them. Roots that could
// not be built are missing from the result.
std::vector<GameObject*> Template::InstantiateAll(World& world) const
{
    world.BeginConstruction();
    TemplateBuilder builder(world, m_Database);
    std::vector<GameObject*> roots = builder.Build(*this, nullptr);
    for (const std::string& fault : builder.Faults())
        Log::Error(fault);
    world.EndConstruction();
    return roots;
}

std::vector<std::string> Template::Validate() const
{
    // The tree is built in a world of its own and never woken, so no hook of the game runs.
    World* previous = World::Current();
    // Declared outside the block because the builder and its world are gone when the block ends;
    // the faults are copied out before that.
    std::vector<std::string> faults;
    {
        World scratch;
        scratch.BeginConstruction();
        TemplateBuilder builder(scratch, m_Database);
        builder.Build(*this, nullptr);
        faults = builder.Faults();
    }
    // Done only once the scratch world is destroyed, so that the free Instantiate functions, which
    // ask for the current world, find the same one as before.
    if (previous) previous->MakeCurrent();
    return faults;
}

GameObject* Instantiate(const Template& prefab, Transform* parent)
{
    World* world = World::Current();
    return world ? prefab.Instantiate(*world, parent) : nullptr;
}

// Position and rotation are in world space even with a parent. Returns null when there is no
// current world.
GameObject* Instantiate(const Template& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent)
{
    World* world = World::Current();
    if (!world) return nullptr;
    Template::Placement placement;
    placement.Parent = parent;
    placement.Position = position;
    placement.Rotation = rotation;
    return prefab.Instantiate(*world, placement);
}

} // namespace engine
