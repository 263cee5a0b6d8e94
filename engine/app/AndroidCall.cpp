/*
 * Turns a recorded bridge call into one line of text. The kind of call picks the layout, and
 * arguments are joined in order, each rendered by its variant type, so 3 and "3" stay distinct.
 */
#include "engine/app/AndroidCall.h"
#include <nlohmann/json.hpp>

namespace engine
{

namespace
{
std::string Text(const AndroidValue& value)
{
    struct Visitor
    {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // Quoted and escaped as JSON, so a text with quotes reads back unambiguously.
        std::string operator()(const std::string& s) const
        {
            // Bytes that are not valid UTF-8 become the replacement character; the default handler
            // would throw instead.
            return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        std::string operator()(const AndroidJavaObject& o) const
        {
            // A null object prints the same as an empty value; handle 2 prints as #2.
            return o.IsNull() ? "null" : "#" + std::to_string(o.Handle());
        }
    };
    return std::visit(Visitor{}, value);
}

std::string Arguments(const std::vector<AndroidValue>& args)
{
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        out += (i ? ", " : "") + Text(args[i]);
    return out + ")";
}
} // namespace

std::string AndroidCall::Describe() const
{
    switch (What)
    {
    case Kind::NewObject:
        return "new " + ClassName + Arguments(Args);
    case Kind::GetStatic:
        return ClassName + "." + Member;
    case Kind::CallStatic:
        return ClassName + "." + Member + Arguments(Args);
    case Kind::Call:
        // Instance calls leave the switch for the return below, which names the target by handle.
        break;
    }
    return "#" + std::to_string(Object) + "." + Member + Arguments(Args);
}

} // namespace engine
