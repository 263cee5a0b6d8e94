/*
 * Evaluates cubic Hermite curves whose slopes are worked out once, at construction. Both
 * constructors fill the key vectors and then call ComputeSlopes, which checks them and derives
 * m_Slopes. Evaluation only reads the three vectors: it wraps or clamps the time, finds the
 * segment and blends its two keys.
 */
#include "Curve.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace contentgen
{

namespace
{
/// Fritsch-Carlson slope at an inner key from the secants on either side.
float MonotoneSlope(float secantBefore, float secantAfter, float spanBefore, float spanAfter)
{
    // A sign change or a flat side gets slope 0, which prevents overshoot and keeps zero out of
    // the divisions below.
    if (secantBefore * secantAfter <= 0.0f) return 0.0f;
    const float w1 = 2.0f * spanAfter + spanBefore;
    const float w2 = spanAfter + 2.0f * spanBefore;
    // Weighted harmonic mean, leaning to the gentler side: secants 1 and 3 over spans of 1 give 6
    // / (3 + 1) = 1.5.
    return (w1 + w2) / (w1 / secantBefore + w2 / secantAfter);
}
} // namespace

Curve::Curve(std::initializer_list<std::pair<float, float>> keys, Ends ends) : m_Ends(ends)
{
    for (const auto& [time, value] : keys)
    {
        m_Times.push_back(time);
        m_Values.push_back(value);
    }
    ComputeSlopes();
}

Curve::Curve(std::vector<float> times, std::vector<float> values, Ends ends)
    : m_Times(std::move(times)), m_Values(std::move(values)), m_Ends(ends)
{
    ComputeSlopes();
}

void Curve::ComputeSlopes()
{
    if (m_Times.empty() || m_Times.size() != m_Values.size())
        throw std::invalid_argument("a curve needs matching, non-empty keys");
    // Strictly rising times keep secant from dividing by zero; the negated test also rejects NaN.
    for (std::size_t i = 1; i < m_Times.size(); ++i)
        if (!(m_Times[i] > m_Times[i - 1]))
            throw std::invalid_argument("curve keys must be in increasing time");
    const std::size_t n = m_Times.size();
    m_Slopes.assign(n, 0.0f);
    if (n < 2) return;
    auto secant = [&](std::size_t i)
    { return (m_Values[i + 1] - m_Values[i]) / (m_Times[i + 1] - m_Times[i]); };
    for (std::size_t i = 1; i + 1 < n; ++i)
        m_Slopes[i] =
            MonotoneSlope(secant(i - 1), secant(i), m_Times[i] - m_Times[i - 1], m_Times[i + 1] - m_Times[i]);
    if (m_Ends == Ends::Periodic && n >= 3)
    {
        // The last key repeats the first, so the span before key 0 is the final one.
        const float slope =
            MonotoneSlope(secant(n - 2), secant(0), m_Times[n - 1] - m_Times[n - 2], m_Times[1] - m_Times[0]);
        m_Slopes[0] = slope;
        m_Slopes[n - 1] = slope;
    }
}

float Curve::operator()(float time) const
{
    const std::size_t n = m_Times.size();
    if (n == 1) return m_Values[0];
    if (m_Ends == Ends::Periodic)
    {
        const float period = m_Times[n - 1] - m_Times[0];
        // fmod keeps the sign, hence the second pass: with keys from 0 to 2, -0.5 becomes 1.5.
        time = m_Times[0] + std::fmod(std::fmod(time - m_Times[0], period) + period, period);
    }
    if (time <= m_Times[0]) return m_Values[0];
    if (time >= m_Times[n - 1]) return m_Values[n - 1];
    // The returns above leave time strictly between the outer keys, so i + 1 is valid.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(m_Times.begin(), m_Times.end(), time) - m_Times.begin()) -
        1;
    const float h = m_Times[i + 1] - m_Times[i];
    const float s = (time - m_Times[i]) / h;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * m_Values[i] + (s3 - 2 * s2 + s) * h * m_Slopes[i] +
           (-2 * s3 + 3 * s2) * m_Values[i + 1] + (s3 - s2) * h * m_Slopes[i + 1];
}

float SmoothStep(float from, float to, float x)
{
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace contentgen
