#pragma once

namespace eventbus
{

/// How deep one bus is in raises. While any raise of the bus runs, removals only mark entries (see
/// `ActionList`): the list a walk is on never shrinks, moves or disappears, and no entry is destroyed
/// while its callback is on the stack. The outermost raise to finish sweeps the marks away.
class RaiseState
{
public:
    /// The bus's sweep of marked entries and emptied lists.
    using TidyFunction = void (*)();

    /// Counts one raise for as long as it lives, also when a callback throws through it.
    class Scope
    {
    public:
        Scope(RaiseState& state, TidyFunction tidy) : m_State(state), m_Tidy(tidy) { ++m_State.m_Depth; }
        ~Scope()
        {
            if (--m_State.m_Depth > 0 || !m_State.m_TidyPending) return;
            m_State.m_TidyPending = false;
            m_Tidy();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RaiseState& m_State;
        TidyFunction m_Tidy;
    };

    bool IsRaising() const { return m_Depth > 0; }

    /// Asks the outermost running raise to sweep when it ends.
    void DeferTidy() { m_TidyPending = true; }

private:
    int m_Depth = 0;
    bool m_TidyPending = false;
};

} // namespace eventbus
