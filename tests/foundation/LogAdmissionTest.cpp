#include "tools/LogAdmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zun::tools::LogAdmission;
using Kind = LogAdmission::Kind;
using Count = LogAdmission::Count;

namespace {

constexpr int32_t INFO = 1;
constexpr int32_t WARNING = 2;
constexpr int32_t ERROR = 3;
constexpr int64_t T = 5000;  // the time of the first entry

// The counts a verdict tells, as "what:level:n" words, in order.
std::string told(const LogAdmission::Verdict& v) {
    static const char* const names[] = {"repeats", "left", "errors"};
    std::string out;
    for (uint8_t i = 0; i < v.counts; ++i) {
        if (!out.empty()) out += ' ';
        out += std::string(names[v.told[i].what]) + ":" + std::to_string(v.told[i].level) + ":" +
               std::to_string(v.told[i].n);
    }
    return out;
}

LogAdmission::Entry line(int32_t level, const std::string& text, Kind kind = Kind::ORDINARY, int64_t bytes = 10) {
    return {level, 1, bytes, kind, text};
}

// Distinct lines at the level until its budget refuses one (which is counted).
void spend(LogAdmission& rules, int64_t now, int32_t level) {
    for (int64_t i = 0;; ++i) {
        const std::string text = "flood " + std::to_string(i);
        if (!rules.admit(now, line(level, text)).write) return;
    }
}

// Each closing kind, after a flood that spent the ERROR budget (and the
// other): it is written, and the counts pending are told before it, or, for
// the line that says why the program ends, after it by the next closing line.
TEST(LogAdmissionTest, ClosingLinesPassAFloodThatSpentBothBudgets) {
    struct Case {
        Kind kind;
        int32_t level;
        const char* toldBefore;
    };
    // The REASON case's counts, told after it.
    const char* const pending = "left:2:1 errors:3:2";
    const Case cases[] = {
        {Kind::CLOSING, INFO, "left:2:1 errors:3:2"},
        {Kind::CLOSING, ERROR, "left:2:1 errors:3:2"},
        {Kind::FATAL, ERROR, "left:2:1 errors:3:2"},
        {Kind::REASON, WARNING, ""},
    };
    for (const Case& c : cases) {
        LogAdmission rules;
        spend(rules, T, ERROR);
        spend(rules, T + 1, WARNING);
        EXPECT_FALSE(rules.admit(T + 2, line(ERROR, "one more")).write);
        const auto v = rules.admit(T + 3, line(c.level, "the end", c.kind));
        EXPECT_TRUE(v.write) << static_cast<int>(c.kind);
        EXPECT_EQ(told(v), c.toldBefore) << static_cast<int>(c.kind);
        // The counts the reason left pending are told by the closing line after it.
        const auto last = rules.admit(T + 4, line(INFO, "Und wir sind raus", Kind::CLOSING));
        EXPECT_TRUE(last.write);
        EXPECT_EQ(told(last), c.kind == Kind::REASON ? pending : "") << static_cast<int>(c.kind);
    }
}

// The closing lines' own allowance holds against a flood of them: past it a
// closing line takes from the budgets; a fatal error passes whatever.
TEST(LogAdmissionTest, TheClosingAllowanceEndsButAFatalErrorPasses) {
    LogAdmission rules;
    spend(rules, T, ERROR);
    for (int64_t i = 0; i < LogAdmission::CLOSING_LINES; ++i)
        ASSERT_TRUE(rules.admit(T + 1, line(ERROR, "closing " + std::to_string(i), Kind::CLOSING)).write) << i;
    EXPECT_FALSE(rules.admit(T + 2, line(ERROR, "one closing line too many", Kind::CLOSING)).write);
    EXPECT_FALSE(rules.admit(T + 2, line(ERROR, "a reason too many", Kind::REASON)).write);
    EXPECT_TRUE(rules.admit(T + 3, line(ERROR, "fatal", Kind::FATAL)).write);
    EXPECT_TRUE(rules.wouldWrite(T + 3, line(ERROR, "fatal", Kind::FATAL)));
    EXPECT_FALSE(rules.wouldWrite(T + 3, line(ERROR, "closing", Kind::CLOSING)));
}

// Both budgets spent, then in the next interval an ERROR line comes before a
// WARNING line: each budget tells its own count, the other levels' at the
// highest level among the lines it left out.
TEST(LogAdmissionTest, EachBudgetTellsItsOwnCountAtItsLevel) {
    LogAdmission rules;
    spend(rules, T, ERROR);
    spend(rules, T, INFO);
    EXPECT_FALSE(rules.admit(T + 1, line(WARNING, "a warning left out")).write);
    EXPECT_FALSE(rules.admit(T + 2, line(INFO, "an info left out")).write);
    const int64_t next = T + LogAdmission::BUDGET_INTERVAL_MS;
    const auto error = rules.admit(next, line(ERROR, "an error"));
    EXPECT_TRUE(error.write);
    EXPECT_EQ(told(error), "errors:3:1");
    const auto warning = rules.admit(next + 1, line(WARNING, "a warning"));
    EXPECT_TRUE(warning.write);
    EXPECT_EQ(told(warning), "left:2:3");
    EXPECT_EQ(told(rules.tellAll(next + 2)), "") << "nothing is told twice";
}

// An interval begins with its first entry, not on a grid, and a clock set
// back begins one too.
TEST(LogAdmissionTest, IntervalsBeginWithTheirFirstEntry) {
    LogAdmission rules;
    spend(rules, T, INFO);
    const int64_t end = T + LogAdmission::BUDGET_INTERVAL_MS;
    EXPECT_FALSE(rules.admit(end - 1, line(INFO, "still spent")).write);
    EXPECT_TRUE(rules.admit(end, line(INFO, "renewed")).write);
    spend(rules, end + 7, INFO);
    EXPECT_TRUE(rules.admit(T - 1, line(INFO, "a clock set back")).write);
}

// Repeats past the first REPEATS_PRINTED lines are counted, and the count is
// told when the run ends, as a line of its own that takes its room from the
// budget: past the budget, the repeats it stands for are left out as lines.
TEST(LogAdmissionTest, RepeatCountsAreToldAndTakeTheirRoomFromTheBudget) {
    LogAdmission rules;
    for (int i = 0; i < 13; ++i) rules.admit(T + i, line(WARNING, "same"));
    EXPECT_FALSE(rules.wouldWrite(T + 13, line(WARNING, "same"))) << "a repeat past the first lines";
    EXPECT_TRUE(rules.wouldWrite(T + 13, line(INFO, "same"))) << "another level is no repeat";
    auto v = rules.admit(T + 14, line(WARNING, "other"));
    EXPECT_EQ(told(v), "repeats:2:3");
    EXPECT_EQ(v.repeated, "same");
    // A window after its first line, the same text begins a new run.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rules.admit(T + 20, line(INFO, "tick")).write, i < 10) << i;
    v = rules.admit(T + 20 + LogAdmission::REPEAT_WINDOW_MS, line(INFO, "tick"));
    EXPECT_TRUE(v.write);
    EXPECT_EQ(told(v), "repeats:1:1");
    EXPECT_EQ(told(rules.tellAll(T + 1100)), "");

    // Runs of a long text whose counts find the budget spent: the counts'
    // lines are left out and counted, so the bytes stay bounded.
    LogAdmission flood;
    const std::string longText(4096, 'x');
    int64_t written = 0, bytes = 0;
    for (int run = 0; run < 2000; ++run) {
        for (int i = 0; i < 12; ++i) {
            const auto r = flood.admit(T, line(INFO, longText + std::to_string(run), Kind::ORDINARY, 4200));
            written += r.write;
            bytes += r.write ? 4200 : 0;
            for (uint8_t k = 0; k < r.counts; ++k) bytes += 4096 + 32 + LogAdmission::LINE_OVERHEAD_BYTES;
        }
    }
    EXPECT_LE(bytes, LogAdmission::BUDGET_BYTES);
    EXPECT_LT(written, 1000);
}

// A run's count refused by the budget raises the level its count of lines left
// out is told at: a WARNING run's repeats are not told as INFO lines.
TEST(LogAdmissionTest, ARepeatCountLeftOutRaisesTheLevelOfTheCount) {
    LogAdmission rules;
    // Room for the run's first lines and nothing after.
    for (int64_t i = 0; i < LogAdmission::BUDGET_LINES - LogAdmission::REPEATS_PRINTED; ++i)
        ASSERT_TRUE(rules.admit(T, line(INFO, "fill " + std::to_string(i))).write);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(rules.admit(T + 1, line(WARNING, "same")).write, i < 10) << i;
    const auto other = rules.admit(T + 2, line(INFO, "other"));
    EXPECT_FALSE(other.write);
    EXPECT_EQ(told(other), "") << "the count finds no room";
    EXPECT_EQ(told(rules.admit(T + LogAdmission::BUDGET_INTERVAL_MS, line(INFO, "next"))), "left:2:6");
}

// A non-repeatable entry (a trace) ends the run; a repeat refused by the
// budget still counts towards its run's first lines; a closing line is no
// repeat of the line before; the end reason ends the run and leaves its count
// to the line after it.
TEST(LogAdmissionTest, WhatEndsOrExtendsARun) {
    LogAdmission rules;
    for (int i = 0; i < 12; ++i) rules.admit(T, line(ERROR, "boom"));
    EXPECT_EQ(told(rules.admit(T, {ERROR, 5, 300, Kind::ORDINARY, {}})), "repeats:3:2");
    for (int i = 0; i < 12; ++i) rules.admit(T, line(INFO, "same"));
    const auto closing = rules.admit(T, line(INFO, "same", Kind::CLOSING));
    EXPECT_TRUE(closing.write);
    EXPECT_EQ(told(closing), "repeats:1:2");

    LogAdmission spent;
    for (int64_t i = 0; i < LogAdmission::BUDGET_LINES - 3; ++i) spent.admit(T, line(INFO, "fill " + std::to_string(i)));
    for (int i = 0; i < 13; ++i) EXPECT_EQ(spent.admit(T + 1, line(INFO, "same")).write, i < 3) << i;
    EXPECT_EQ(told(spent.admit(T + LogAdmission::BUDGET_INTERVAL_MS, line(INFO, "next"))), "repeats:1:3 left:1:7")
        << "the refused repeats made up the run's first lines";

    LogAdmission reason;
    for (int i = 0; i < 14; ++i) reason.admit(T, line(WARNING, "same"));
    const auto why = reason.admit(T + 1, line(WARNING, "why it ends", Kind::REASON));
    EXPECT_TRUE(why.write);
    EXPECT_EQ(told(why), "");
    const auto after = reason.admit(T + 2, line(WARNING, "same"));
    EXPECT_TRUE(after.write) << "a new run";
    EXPECT_EQ(told(after), "repeats:2:4");
}

// Closing lines past their allowance and the budget are counted together, told
// once, not each on a line of its own.
TEST(LogAdmissionTest, ClosingLinesPastTheAllowanceAreCountedTogether) {
    LogAdmission rules;
    spend(rules, T, ERROR);
    for (int64_t i = 0; i < LogAdmission::CLOSING_LINES; ++i)
        rules.admit(T + 1, line(ERROR, "closing " + std::to_string(i), Kind::CLOSING));
    for (int i = 0; i < 50; ++i) {
        const auto v = rules.admit(T + 2, line(ERROR, "refused " + std::to_string(i), Kind::CLOSING));
        EXPECT_FALSE(v.write) << i;
        EXPECT_EQ(told(v), "") << i;
    }
    EXPECT_EQ(told(rules.admit(T + 3, line(ERROR, "fatal", Kind::FATAL))), "errors:3:50");
}

// An entry passes whole or is counted as one: so many lines, so many bytes.
TEST(LogAdmissionTest, AnEntryPassesWholeOrIsCountedAsOne) {
    LogAdmission rules;
    const int64_t lines = LogAdmission::ERROR_BUDGET_LINES;
    EXPECT_FALSE(rules.admit(T, {ERROR, lines + 1, 10, Kind::ORDINARY, {}}).write);
    EXPECT_FALSE(rules.admit(T, {ERROR, 1, LogAdmission::ERROR_BUDGET_BYTES + 1, Kind::ORDINARY, {}}).write);
    const auto v = rules.admit(T, {ERROR, lines - 1, LogAdmission::ERROR_BUDGET_BYTES - 200, Kind::ORDINARY, {}});
    EXPECT_TRUE(v.write);
    EXPECT_FALSE(v.spent);
    const auto refused = rules.admit(T, {ERROR, 2, 10, Kind::ORDINARY, {}});
    EXPECT_FALSE(refused.write);
    EXPECT_TRUE(refused.spent);
    EXPECT_EQ(told(rules.tellAll(T)), "errors:3:3");
}

}  // namespace
