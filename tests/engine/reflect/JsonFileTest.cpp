/*
 * Checks that JsonFile::Parse accepts what the JSON library accepts, up to a nesting limit, and
 * that each fault becomes a one-line ContentError. The expected messages give the file name and,
 * for faults at a value, the path to it.
 */
#include "engine/reflect/JsonFile.h"
#include "engine/reflect/ContentError.h"
#include <gtest/gtest.h>
#include <string>

using engine::ContentError;
using engine::JsonFile;

namespace
{
// Returns "" when the text is accepted, which then fails the search for the expected message.
// Exceptions of other types pass through and fail the test.
std::string FaultOf(const std::string& text)
{
    try
    {
        JsonFile::Parse(text, "f.json");
    }
    catch (const ContentError& e)
    {
        return e.what();
    }
    return "";
}

// Depth 2 gives "[[]]".
std::string Arrays(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}
} // namespace

TEST(JsonFileTest, ReadsWhatTheLibraryReads)
{
    const std::string text =
        R"({"name": "Goal", "n": [1, -2, 3.5, 18446744073709551615, true, null], "o": {"a/b": {"c": []}}, "s": "\u00e9"})";
    EXPECT_EQ(JsonFile::Parse(text, "f.json"), nlohmann::json::parse(text));
    // The object is a level too, so this reaches exactly MaxDepth and must pass. One array more is
    // refused in the test below.
    EXPECT_EQ(JsonFile::Parse("{\"x\": " + Arrays(JsonFile::MaxDepth - 1) + "}", "f.json")["x"].size(), 1u);
}

TEST(JsonFileTest, EveryFaultNamesTheFileAndWhereItIs)
{
    struct Case
    {
        std::string Text;
        std::string Expected;
    };
    const Case cases[] = {
        {R"({"a": {"b": [1, 2, 1e400]}})", "f.json: /a/b/2: the number 1e400 is out of range"},
        {R"([{"x": 1}, {"y": -1e999}])", "f.json: /1/y: the number -1e999 is out of range"},
        {"1e400", "f.json: /: the number 1e400 is out of range"},
        {"{\"k~/\": " + Arrays(100000) + "}", "f.json: /k~0~1/" +
                                                  []
                                                  {
                                                      // The object is level 1 and the array at k level 2,
                                                      // so the first level past 64 lies 63 zeros further
                                                      // down. In the key, ~ is written as ~0 and / as ~1.
                                                      std::string path;
                                                      for (int i = 0; i < JsonFile::MaxDepth - 1; ++i)
                                                          path += (i ? "/" : "") + std::string("0");
                                                      return path;
                                                  }() +
                                                  ": nested more than 64 levels deep"},
        {"{\"x\": " + Arrays(JsonFile::MaxDepth) + "}", "nested more than 64 levels deep"},
        {R"({"a": [1, 2)", "f.json: malformed JSON: "},
        {"", "f.json: malformed JSON: "},
    };
    for (const Case& c : cases)
    {
        // Shortened because one of the texts is over 200000 characters long.
        SCOPED_TRACE(c.Text.substr(0, 60));
        const std::string fault = FaultOf(c.Text);
        EXPECT_NE(fault.find(c.Expected), std::string::npos) << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << "one line";
    }
}
