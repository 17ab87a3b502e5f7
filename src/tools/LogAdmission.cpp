#include "tools/LogAdmission.h"

#include <algorithm>

namespace zun::tools {

namespace {

// The bytes of a count line beyond the repeated text: " (<n> more times)", or a
// whole "<n> log lines left out: ..." line.
constexpr int64_t REPEAT_SUFFIX_BYTES = 32;
constexpr int64_t LEFT_OUT_LINE_BYTES = 96;

}  // namespace

void LogAdmission::add(Verdict& verdict, Count::What what, int32_t level, int64_t n) {
    verdict.told[verdict.counts++] = Count{what, level, n};
}

bool LogAdmission::isRepeat(int64_t now, const Entry& entry) const {
    return entry.kind == Kind::ORDINARY && !entry.repeatable.empty() && entry.level == runLevel && !runBroken &&
           now >= runStart && now - runStart < REPEAT_WINDOW_MS && entry.repeatable == runText;
}

void LogAdmission::endRun(int64_t now, Verdict& verdict, bool free) {
    const int64_t n = repeats;
    const int32_t level = runLevel;
    repeats = 0;
    runLevel = -1;
    runBroken = false;
    if (n == 0) return;
    Budget& b = budgetOf(level);
    const int64_t bytes = static_cast<int64_t>(runText.size()) + REPEAT_SUFFIX_BYTES + LINE_OVERHEAD_BYTES;
    // Past the budget, the lines the count stands for are left out as any other.
    if (!free && !b.limit.admit(now, 1, bytes, n)) {
        b.leftOutLevel = std::max(b.leftOutLevel, level);
        return;
    }
    verdict.repeated = runText;
    add(verdict, Count::REPEATS, level, n);
}

void LogAdmission::tellLeftOut(int64_t now, Budget& b, bool all, bool free, Verdict& verdict) {
    const int64_t n = all ? b.limit.takeAll() : b.limit.takeEnded();
    if (n == 0) return;
    const bool isErrors = &b == &errorBudget;
    // At an interval's start its budget has room for the count.
    if (!free) b.limit.admit(now, 1, LEFT_OUT_LINE_BYTES + LINE_OVERHEAD_BYTES);
    add(verdict, isErrors ? Count::ERRORS_LEFT_OUT : Count::LEFT_OUT, isErrors ? ERROR : b.leftOutLevel, n);
    b.leftOutLevel = -1;
}

LogAdmission::Verdict LogAdmission::admit(int64_t now, const Entry& entry) {
    Verdict verdict;
    const bool repeat = isRepeat(now, entry);
    // Past the first lines of a run within its window, a repeat is only counted:
    // a flood of one message costs no budget.
    if (repeat && runLength >= REPEATS_PRINTED) {
        ++runLength;
        ++repeats;
        return verdict;
    }
    const bool closingKind = entry.kind != Kind::ORDINARY;
    // A closing entry past the allowance is an ordinary one to the budgets:
    // it tells only what they would tell, and is counted with the rest.
    const bool allowed = entry.kind == Kind::FATAL || (closingKind && closing.admit(now));
    if (entry.kind == Kind::REASON) {
        // The run ends here, but its count waits, as the budgets' counts do,
        // for the line after the reason.
        runBroken = true;
    } else if (!repeat) {
        endRun(now, verdict, allowed);
    }
    if (allowed) {
        if (entry.kind != Kind::REASON) {
            tellLeftOut(now, budget, true, true, verdict);
            tellLeftOut(now, errorBudget, true, true, verdict);
        }
        verdict.write = true;
        return verdict;
    }
    Budget& b = budgetOf(entry.level);
    b.limit.renew(now);
    tellLeftOut(now, b, false, false, verdict);
    if (!b.limit.admit(now, entry.lines, entry.bytes)) {
        b.leftOutLevel = std::max(b.leftOutLevel, entry.level);
        verdict.spent = true;
        // A repeat left out still counts towards its run's first lines.
        if (repeat) ++runLength;
        return verdict;
    }
    if (repeat) {
        ++runLength;
    } else if (!entry.repeatable.empty() && !closingKind) {
        runText.assign(entry.repeatable);
        runLevel = entry.level;
        runStart = now;
        runLength = 1;
    }
    verdict.write = true;
    return verdict;
}

bool LogAdmission::wouldWrite(int64_t now, const Entry& entry) const {
    const bool repeat = isRepeat(now, entry);
    if (repeat && runLength >= REPEATS_PRINTED) return false;
    if (entry.kind == Kind::FATAL || (entry.kind != Kind::ORDINARY && closing.wouldAdmit(now))) return true;
    return budgetOf(entry.level).limit.wouldAdmit(now, entry.lines, entry.bytes);
}

LogAdmission::Verdict LogAdmission::tellAll(int64_t now) {
    Verdict verdict;
    endRun(now, verdict, true);
    tellLeftOut(now, budget, true, true, verdict);
    tellLeftOut(now, errorBudget, true, true, verdict);
    return verdict;
}

}  // namespace zun::tools
