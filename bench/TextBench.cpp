// Reading text lines and logging: the readers of every data file go through
// TextReader, and every server event is logged.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "tools/Logger.h"
#include "tools/PrintStream.h"
#include "tools/io/TextReader.h"

namespace {

std::string sampleText() {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "modelFile = 'models/tree" + std::to_string(i) + ".mdl'\r\n";
    return text;
}

void BM_TextReaderLines(benchmark::State& state) {
    std::string text = sampleText();
    for (auto _ : state) {
        std::istringstream in(text);
        zun::tools::io::TextReader reader(in);
        std::string line;
        size_t count = 0;
        while (reader.readLine(line)) count += line.size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextReaderLines);

// Baseline: std::getline over the same bytes (no Latin-1 conversion, "\n" only).
void BM_GetlineBaseline(benchmark::State& state) {
    std::string text = sampleText();
    for (auto _ : state) {
        std::istringstream in(text);
        std::string line;
        size_t count = 0;
        while (std::getline(in, line)) count += line.size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_GetlineBaseline);

// A line below the minimum level costs only the level comparison.
void BM_LogBelowLevel(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    for (auto _ : state) zun::tools::Logger::println("#### server calls: moveItem(12, 34)");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::DEBUG);
}
BENCHMARK(BM_LogBelowLevel);

// A log stream that drops what it is given.
class DiscardStream : public zun::tools::PrintStream {
protected:
    void write(std::string_view) override {}
};

// Two server lines in turn, so that no repeat is counted; the log over a
// discarding stream from a fresh start, with so many lines spent of its budget.
void logLinesInTurn(benchmark::State& state, int64_t spent, bool renew) {
    using zun::tools::Logger;
    DiscardStream discard;
    zun::tools::PrintStream::setStandardOutput(&discard);
    Logger::resetForTests();
    for (int64_t i = 0; i < spent; ++i) Logger::println(i & 1 ? "spent" : "spent too");
    int64_t n = 0;
    for (auto _ : state) {
        ++n;
        if (renew && n % 4096 == 0) {
            state.PauseTiming();
            Logger::resetForTests();
            state.ResumeTiming();
        }
        Logger::println(n & 1 ? "#### server calls: moveItem(12, 34)" : "#### server calls: moveItem(12, 35)");
    }
    zun::tools::PrintStream::setStandardOutput(nullptr);
    Logger::resetForTests();
}

// A written line: escape, lock, clock, budget count, header with its date.
void BM_LogLineWritten(benchmark::State& state) { logLinesInTurn(state, 0, true); }
BENCHMARK(BM_LogLineWritten);

// A line past the budget: escape, lock, clock and the count, nothing written.
void BM_LogLineLeftOut(benchmark::State& state) { logLinesInTurn(state, zun::tools::Logger::BUDGET_LINES, false); }
BENCHMARK(BM_LogLineLeftOut);

}  // namespace
