#pragma once
#include "engine/app/AndroidJavaObject.h"

namespace engine
{

/// A Java class on the far side of the Android bridge, for its static fields and methods.
class AndroidJavaClass final : public AndroidJavaObject
{
public:
    explicit AndroidJavaClass(std::string_view className)
        : AndroidJavaObject(ClassOnly{}, std::string(className))
    {
    }
};

} // namespace engine
