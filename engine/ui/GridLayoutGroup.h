#pragma once
#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include <glm/vec2.hpp>

namespace engine
{

/// Places children in equal cells, row by row from the top-left: each row left to right, then
/// the next row down. Every child is sized to the cell.
class GridLayoutGroup final : public LayoutGroup
{
public:
    /// What fixes the number of columns.
    enum class Constraint
    {
        Flexible,         ///< as many columns as fit the width
        FixedColumnCount, ///< `ConstraintCount` columns
        FixedRowCount,    ///< as many columns as `ConstraintCount` rows need
    };

    glm::vec2 CellSize() const { return m_CellSize; }
    void SetCellSize(glm::vec2 size)
    {
        m_CellSize = size;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }
    glm::vec2 Spacing() const { return m_Spacing; }
    void SetSpacing(glm::vec2 spacing)
    {
        m_Spacing = spacing;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }
    Constraint GetConstraint() const { return m_Constraint; }
    int ConstraintCount() const { return m_ConstraintCount; }
    void SetConstraint(Constraint constraint, int count = 2);

    /// Columns used for `childCount` children in the current rectangle.
    int ColumnCount(int childCount) const;

    void Arrange() override;
    float PreferredSize(int axis) const override;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);

private:
    glm::vec2 m_CellSize{100.0f, 100.0f};
    glm::vec2 m_Spacing{0.0f};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

template <> struct EnumNames<GridLayoutGroup::Constraint>
{
    static constexpr std::pair<GridLayoutGroup::Constraint, const char*> Values[] = {
        {GridLayoutGroup::Constraint::Flexible, "Flexible"},
        {GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
        {GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"},
    };
    static constexpr std::size_t Count = std::size(Values);
};

} // namespace engine
