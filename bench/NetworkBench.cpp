// Decoding server events from a buffered stream, against a plain read of the
// same bytes through the same stream.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/support/RecordingEventListener.h"
#include "network/client/ClientEventInterpreter.h"
#include "network/client/DataInputStream.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"
#include "tools/Logger.h"

using namespace zun::network::client;

namespace {

constexpr int MESSAGES = 4096;

// Writes `v` big-endian in `bytes` bytes, most significant first. For example, 0x8021 in 2 bytes
// becomes 0x80 then 0x21.
void put(std::string& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A mix of what a busy server sends: moves, animations, hit points, messages
// and chat lines.
std::string eventStream() {
    std::string out;
    for (int i = 0; i < MESSAGES; ++i) {
        // The five kinds repeat in turn. Of the 4096 messages, kind 0 gets 820 and each other kind
        // gets 819. Kinds 0 to 3 take 20, 13, 23 and 11 bytes; a chat line takes 12 bytes plus its
        // text.
        switch (i % 5) {
            case 0:  // SET_POSITION_JSSSI
                put(out, 0x8021, 2), put(out, 1000 + i, 8), put(out, 0, 2), put(out, i & 255, 2), put(out, 40, 2), put(out, 0, 4);
                break;
            case 1:  // SET_ANIMATION_JBS
                put(out, 0x800B, 2), put(out, 1000 + i, 8), put(out, 2, 1), put(out, 9000, 2);
                break;
            case 2:  // SET_HITPOINTS_JBIII
                put(out, 0x802B, 2), put(out, 1000 + i, 8), put(out, 3, 1), put(out, 40, 4), put(out, 50, 4), put(out, 300, 4);
                break;
            case 3:  // NEW_SERVER_MESSAGE_IIB
                put(out, 0x8017, 2), put(out, 17, 4), put(out, i, 4), put(out, 1, 1);
                break;
            case 4: {  // SEND_MESSAGE_JL
                std::string text = "Hello there, traveller " + std::to_string(i);
                // A two-byte length prefix comes before the text's bytes.
                put(out, 0x8002, 2), put(out, 1000 + i, 8), put(out, text.size(), 2), out += text;
                break;
            }
        }
    }
    return out;
}

void BM_EventDecode(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    std::string bytes = eventStream();
    // Rewinding the channel each iteration lets the same stream be decoded again without
    // rebuilding it.
    MemoryChannel channel(bytes);
    DataInputStream input(channel);
    testsupport::RecordingEventListener listener;
    listener.recording = false;
    std::vector<ClientEventListener*> listeners{&listener};
    ClientEventInterpreter interpreter(listeners);
    for (auto _ : state) {
        channel.rewind();
        while (input.available() > 0) interpreter.interpret(input.readShort(), input);
        benchmark::DoNotOptimize(listener.count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * MESSAGES);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_EventDecode);

// The game loop's poll over the same bytes: taking them in, finding where each
// message ends, decoding and delivering.
void BM_EventPoll(benchmark::State& state) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    std::string bytes = eventStream();
    auto owned = std::make_unique<MemoryChannel>(bytes, 1460);
    // A raw pointer is kept before the move, because the client owns the channel afterwards and
    // the loop still has to rewind it.
    MemoryChannel* channel = owned.get();
    NetworkClient client(std::move(owned));
    testsupport::RecordingEventListener listener;
    listener.recording = false;
    client.addEventListener(&listener);
    for (auto _ : state) {
        channel->rewind();
        client.processEvent();
        benchmark::DoNotOptimize(listener.count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * MESSAGES);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_EventPoll);

// The same bytes read through the same buffered stream without decoding.
void BM_EventDecodePlainReadBaseline(benchmark::State& state) {
    std::string bytes = eventStream();
    MemoryChannel channel(bytes);
    DataInputStream input(channel);
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        channel.rewind();
        // Reads exactly the stream's length, the same bytes the decode loops consume.
        input.readFully(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // MESSAGES is reported as items even though nothing is decoded, so the items rate lines up
    // with the two decode benchmarks.
    state.SetItemsProcessed(int64_t(state.iterations()) * MESSAGES);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_EventDecodePlainReadBaseline);

}  // namespace
