/*
 * Lays children out in a grid of equal cells. ColumnCount turns the constraint into a number of
 * columns, and both Arrange and PreferredSize derive the rows from it. With the Flexible
 * constraint the count depends on the current width, so the width must be settled before the
 * height is asked for.
 */
#include "engine/ui/GridLayoutGroup.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include <algorithm>
#include <cmath>

namespace engine
{

static const Registrar<GridLayoutGroup> Registration("GridLayoutGroup");

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t)
{
    t.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::m_CellSize)
        .Field("spacing", &GridLayoutGroup::m_Spacing)
        .Field("constraint", &GridLayoutGroup::m_Constraint)
        .Field("constraintCount", &GridLayoutGroup::m_ConstraintCount);
}

namespace
{
// Rounds up for a >= 0 and b > 0: 7 children in 3 columns give 9 / 3 = 3 rows.
int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}
} // namespace

void GridLayoutGroup::SetConstraint(Constraint constraint, int count)
{
    m_Constraint = constraint;
    m_ConstraintCount = count;
    GetTransform().NoteChange(WatchedChanges::Kind::Content);
}

int GridLayoutGroup::ColumnCount(int childCount) const
{
    const int count = std::max(m_ConstraintCount, 1);
    switch (m_Constraint)
    {
    case Constraint::FixedColumnCount:
        return count;
    case Constraint::FixedRowCount:
        // The row count is an upper limit: 4 children with 3 rows give 2 columns, which fill only
        // 2 rows.
        return std::max(1, CeilDiv(childCount, count));
    case Constraint::Flexible:
        break;
    }
    const float step = m_CellSize.x + m_Spacing.x;
    if (step <= 0.0f) return std::max(childCount, 1);
    // The small allowance keeps a width that is an exact fit from losing a column to rounding.
    const float fits = std::floor((ContentArea().Size.x + m_Spacing.x + 0.001f) / step);
    return std::max(1, static_cast<int>(fits));
}

void GridLayoutGroup::Arrange()
{
    const std::vector<RectTransform*>& children = LaidOutChildren();
    if (children.empty()) return;
    const int count = static_cast<int>(children.size());
    const int columns = ColumnCount(count);
    const int usedColumns = std::min(columns, count);
    const int rows = CeilDiv(count, columns);
    const glm::vec2 block(
        static_cast<float>(usedColumns) * m_CellSize.x + static_cast<float>(usedColumns - 1) * m_Spacing.x,
        static_cast<float>(rows) * m_CellSize.y + static_cast<float>(rows - 1) * m_Spacing.y);
    const Rect area = ContentArea();
    // The whole block is aligned, not each row, so a short last row still starts at the left. y
    // points up, so rows are counted down from the block's top edge.
    const glm::vec2 start = area.Min + (area.Size - block) * AnchorFactor(m_ChildAlignment);
    const float top = start.y + block.y;
    for (int i = 0; i < count; ++i)
    {
        const int column = i % columns;
        const int row = i / columns;
        const glm::vec2 min(start.x + static_cast<float>(column) * (m_CellSize.x + m_Spacing.x),
                            top - static_cast<float>(row) * (m_CellSize.y + m_Spacing.y) - m_CellSize.y);
        children[static_cast<std::size_t>(i)]->SetRectInParent({min, m_CellSize});
    }
}

float GridLayoutGroup::PreferredSize(int axis) const
{
    const int count = static_cast<int>(LaidOutChildren().size());
    // Without this return, columns would be capped to 0 below and CeilDiv would divide by zero.
    if (count == 0) return m_Padding.Along(axis);
    int columns = 0;
    if (axis == 0)
        columns = m_Constraint == Constraint::Flexible ? static_cast<int>(std::ceil(std::sqrt(count)))
                                                       : ColumnCount(count);
    else
        columns = ColumnCount(count);
    columns = std::min(columns, count);
    const int cells = axis == 0 ? columns : CeilDiv(count, columns);
    return static_cast<float>(cells) * m_CellSize[axis] + static_cast<float>(cells - 1) * m_Spacing[axis] +
           m_Padding.Along(axis);
}

} // namespace engine
