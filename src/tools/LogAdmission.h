#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/RateLimit.h"

namespace zun::tools {

// What the log writes and what it only counts: the rules, with no input or
// output and no lock (the log holds its lock around every call). Each entry
// (a line, a trace, a stack dump, a count) is asked for once, and the verdict
// says whether to write it and which counts to tell first, as lines of their own:
// - The repeat run: a message line that repeats the one before, at the same
//   level, more than REPEATS_PRINTED times within REPEAT_WINDOW_MS of the first
//   is counted; the count is told when the run ends.
// - Two budgets per BUDGET_INTERVAL_MS: ERROR entries take ERROR_BUDGET_LINES
//   lines and ERROR_BUDGET_BYTES bytes, the other levels BUDGET_LINES and
//   BUDGET_BYTES. An entry passes whole or is counted; the counts of an interval
//   are told before the next entry its budget admits. The count lines take
//   their room from the budgets too.
// - The closing allowance: the few lines that end a session pass both budgets,
//   CLOSING_LINES per interval, and tell every count pending first; a fatal
//   error's line passes whatever the allowance. Past the allowance a closing
//   line is an ordinary one to the budgets, counted with the rest.
class LogAdmission {
public:
    static constexpr int64_t REPEAT_WINDOW_MS = 1000;
    static constexpr int64_t REPEATS_PRINTED = 10;
    static constexpr int64_t BUDGET_INTERVAL_MS = 30000;
    static constexpr int64_t BUDGET_LINES = 10000;
    static constexpr int64_t BUDGET_BYTES = 4 << 20;
    static constexpr int64_t ERROR_BUDGET_LINES = 2000;
    static constexpr int64_t ERROR_BUDGET_BYTES = 1 << 20;
    static constexpr int64_t CLOSING_LINES = 100;
    // The bytes a count line is charged beyond its message: its header, colours and line end.
    static constexpr int64_t LINE_OVERHEAD_BYTES = 72;

    // The levels, as the log numbers them.
    static constexpr int32_t ERROR = 3;

    enum class Kind : uint8_t {
        ORDINARY,
        // Ends a session or tells why: the counts pending are told first.
        CLOSING,
        // Says why the program ends: it ends the repeat run, and every count
        // pending, the run's too, waits for the line after it.
        REASON,
        // A fatal error: written whatever the allowance, the counts pending first.
        FATAL,
    };

    struct Entry {
        int32_t level = 0;
        int64_t lines = 1;
        int64_t bytes = 0;
        Kind kind = Kind::ORDINARY;
        // A message line's text, which may repeat the line before; traces and
        // other entries leave it empty and never repeat.
        std::string_view repeatable;
    };

    // A count to tell, as a line at its level.
    struct Count {
        enum What : uint8_t { REPEATS, LEFT_OUT, ERRORS_LEFT_OUT };
        What what = REPEATS;
        int32_t level = 0;
        int64_t n = 0;
    };

    struct Verdict {
        bool write = false;
        // Refused by its budget (not counted as a repeat).
        bool spent = false;
        uint8_t counts = 0;
        std::array<Count, 3> told{};
        // The text of the run a REPEATS count tells.
        std::string repeated;
    };

    // The verdict on an entry at the time (monotonic milliseconds).
    Verdict admit(int64_t now, const Entry& entry);
    // Whether the entry would be written now, taking nothing: for entries whose
    // text is costly to make (a trace names its frames) before it is asked for.
    bool wouldWrite(int64_t now, const Entry& entry) const;
    // Every count pending, the current intervals' and the repeat run's too,
    // whatever the budgets; the run ends.
    Verdict tellAll(int64_t now);

    // The interval of the ERROR budget that is running.
    int64_t errorIntervalStart() const { return errorBudget.limit.intervalStart(); }
    int64_t errorIntervalEnd() const { return errorBudget.limit.intervalEnd(); }

private:
    struct Budget {
        RateLimit limit;
        // The highest level among the entries counted and not yet told.
        int32_t leftOutLevel = -1;
    };

    Budget& budgetOf(int32_t level) { return level >= ERROR ? errorBudget : budget; }
    const Budget& budgetOf(int32_t level) const { return level >= ERROR ? errorBudget : budget; }
    bool isRepeat(int64_t now, const Entry& entry) const;
    // Ends the run; its count, when any, is told (charged to its level's budget
    // unless `free`).
    void endRun(int64_t now, Verdict& verdict, bool free);
    // The count a budget holds, taken as told. All of them or only the
    // intervals' that ended; charged to the budget unless `free`.
    void tellLeftOut(int64_t now, Budget& b, bool all, bool free, Verdict& verdict);
    static void add(Verdict& verdict, Count::What what, int32_t level, int64_t n);

    Budget budget{RateLimit(BUDGET_INTERVAL_MS, BUDGET_LINES, BUDGET_BYTES)};
    Budget errorBudget{RateLimit(BUDGET_INTERVAL_MS, ERROR_BUDGET_LINES, ERROR_BUDGET_BYTES)};
    RateLimit closing{BUDGET_INTERVAL_MS, CLOSING_LINES};
    // The run of one message line: its text and level, when it began, its lines
    // so far, and those of them only counted, not yet told.
    std::string runText;
    int32_t runLevel = -1;
    int64_t runStart = 0;
    int64_t runLength = 0;
    int64_t repeats = 0;
    // The run was ended by an end reason, its count not yet told.
    bool runBroken = false;
};

}  // namespace zun::tools
