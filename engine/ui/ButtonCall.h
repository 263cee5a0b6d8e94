#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include <string>

namespace engine
{

template <class T> class TypeBuilder;

/// A click reaction written in authored data: a named operation called on every component of
/// a target object that has it, with an optional text argument.
/// `{"target": {"ref": "Services/Monetization"}, "operation": "RateApplication", "argument": "3"}`
struct ButtonCall
{
    Ref<GameObject> Target;
    std::string Operation;
    std::string Argument;

    /// Calls the operation if the target still exists.
    void Invoke() const;
    /// True when some component of the target has the operation.
    bool IsBound() const;

    static void Reflect(TypeBuilder<ButtonCall>& t);
};

} // namespace engine
