#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

namespace contentgen
{

/// JSON whose numbers are single-precision: every value we write is a float, and floats print in
/// their shortest exact form, so the files stay small and identical from run to run.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

/// `value` rounded to a multiple of `step`, with -0 folded into 0, so tiny differences in the
/// arithmetic that built it cannot change the bytes written.
float Quantize(float value, float step);

} // namespace contentgen
