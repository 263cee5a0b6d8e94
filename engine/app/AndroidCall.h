#pragma once
#include "engine/app/AndroidJavaObject.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

/// One call across the Android bridge, as the recording bridge keeps it.
struct AndroidCall
{
    enum class Kind
    {
        NewObject,
        GetStatic,
        CallStatic,
        Call,
    };

    Kind What = Kind::Call;
    std::string ClassName;
    /// The target object's handle (Call), or the new object's (NewObject); 0 otherwise.
    std::uint32_t Object = 0;
    /// Method or field name; empty for NewObject.
    std::string Member;
    std::vector<AndroidValue> Args;

    /// One line: `new android.content.Intent()`, `#1.putExtra("a", #2)`,
    /// `android.content.Intent.ACTION_SEND`, `android.content.Intent.createChooser(#1, "t")`.
    std::string Describe() const;
};

} // namespace engine
