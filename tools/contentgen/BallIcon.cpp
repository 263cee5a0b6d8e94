#include "Canvas.h"
#include "ShopIcons.h"
#include <algorithm>
#include <cmath>

namespace contentgen
{

namespace
{
using glm::vec2;
using glm::vec3;
using glm::vec4;

const vec3 Ink(0.10f, 0.10f, 0.17f);

/// Distances of the pentagon and hexagon face planes of a truncated icosahedron from its centre,
/// for an edge of 1. A direction belongs to the face its ray leaves through: the one with the
/// largest dot(direction, normal) / distance.
struct FacePlanes
{
    float Pentagon;
    float Hexagon;
};

FacePlanes Planes()
{
    const float phi = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const float circumradius2 = (1.0f + 9.0f * phi * phi) / 4.0f;
    // sin 36 degrees in closed form, so no library sine rounding enters the pattern.
    const float sin36 = std::sqrt(10.0f - 2.0f * std::sqrt(5.0f)) / 4.0f;
    const float pentagonCorner = 1.0f / (2.0f * sin36);
    return {std::sqrt(circumradius2 - pentagonCorner * pentagonCorner), std::sqrt(circumradius2 - 1.0f)};
}

/// The ball as if lit from above on our left, facing us with the pentagon at one icosahedron
/// corner, which lies on the equator so the styles that split by height read level.
class BallPicture
{
public:
    explicit BallPicture(const BallStyle& style) : m_Canvas(IconSize)
    {
        const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
        const vec3 toward = glm::normalize(vec3(t, 0.0f, 1.0f));
        const vec3 up(0.0f, 1.0f, 0.0f);
        const vec3 right = glm::cross(up, toward);
        // Panels in the view's frame; those well round the back can never be the nearest to a
        // point we see.
        const FacePlanes planes = Planes();
        for (const BallPanel& panel : BallPanels())
        {
            const vec3 view(glm::dot(panel.Center, right), glm::dot(panel.Center, up),
                            glm::dot(panel.Center, toward));
            if (view.z > -0.5f)
                m_Panels.push_back(
                    {view / (panel.Pentagon ? planes.Pentagon : planes.Hexagon), style.PanelColor(panel)});
        }
        m_Light = glm::normalize(vec3(-0.45f, 0.6f, 0.66f));
        m_Gloss = glm::normalize(m_Light + vec3(0.0f, 0.0f, 1.0f));
    }

    std::string Paint()
    {
        const vec2 center(IconSize / 2.0f);
        m_Canvas.Fill(Shape::Circle(center, Radius),
                      [&](vec2 p) { return vec4(Surface((p - center) / Radius), 1.0f); });
        m_Canvas.Outline(5.0f, Ink);
        return m_Canvas.EncodePng();
    }

private:
    static constexpr float Radius = 112.0f;
    /// Half the width of the seams between panels, in radians on the ball.
    static constexpr float Seam = 0.016f;

    struct Panel
    {
        /// Centre direction over the face plane's distance.
        vec3 Scaled;
        vec3 Color;
    };

    /// Colour at a point of the disc, `q` from -1 to 1 with y down.
    vec3 Surface(vec2 q) const
    {
        const vec3 d(q.x, -q.y, std::sqrt(std::max(0.0f, 1.0f - q.x * q.x - q.y * q.y)));
        std::size_t first = 0, second = 1;
        float best = -1e9f, next = -1e9f;
        // Plain arithmetic rather than vector calls: this runs for every sample of the disc, and
        // unoptimised builds run the generator too.
        const Panel* panels = m_Panels.data();
        for (std::size_t i = 0; i < m_Panels.size(); ++i)
        {
            const float* c = &panels[i].Scaled.x;
            const float score = d.x * c[0] + d.y * c[1] + d.z * c[2];
            if (score > best)
            {
                next = best;
                second = first;
                best = score;
                first = i;
            }
            else if (score > next)
            {
                next = score;
                second = i;
            }
        }
        // How far the point lies from the edge it shares with the runner-up, along the ball.
        const vec3 gradient = m_Panels[first].Scaled - m_Panels[second].Scaled;
        const float slope = glm::length(gradient - glm::dot(gradient, d) * d);
        const float fromEdge = slope > 0.0f ? (best - next) / slope : 1.0f;
        vec3 color = m_Panels[first].Color;
        if (fromEdge < Seam) color = glm::mix(color, Ink, 0.5f);

        const float diffuse = std::max(0.0f, glm::dot(d, m_Light));
        const float rim = 0.82f + 0.18f * d.z;
        // A tight highlight, the 48th power by squaring: exact float products, where a library
        // pow may round differently from one machine to the next.
        const float g1 = std::max(0.0f, glm::dot(d, m_Gloss));
        const float g2 = g1 * g1, g4 = g2 * g2, g8 = g4 * g4, g16 = g8 * g8, g32 = g16 * g16;
        const float gloss = g32 * g16;
        color = color * (0.7f + 0.38f * diffuse) * rim + vec3(0.4f * gloss);
        return glm::clamp(color, vec3(0.0f), vec3(1.0f));
    }

    Canvas m_Canvas;
    vec3 m_Light;
    /// Halfway between the light and the eye, for the highlight.
    vec3 m_Gloss;
    std::vector<Panel> m_Panels;
};
} // namespace

std::string PaintBallIcon(const BallStyle& style)
{
    return BallPicture(style).Paint();
}

} // namespace contentgen
