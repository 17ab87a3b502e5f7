// Reading text lines and logging: the readers of every data file go through
// TextReader, and every server event is logged.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "tools/Logger.h"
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

}  // namespace
