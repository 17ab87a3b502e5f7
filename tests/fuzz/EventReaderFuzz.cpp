// Feeds arbitrary bytes to the connection's poll as the server's event stream:
// the first byte chooses how many bytes each channel read gives (1 to 8, or
// all), the rest is the stream. Every text delivered must be valid UTF-8, and
// the poll must end: at the end of the bytes, or with the connection broken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ThrowOnceListener.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    if (size == 0) return 0;
    size_t chunk = data[0] % 9 == 0 ? SIZE_MAX : data[0] % 9;
    std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    auto channel = std::make_unique<zun::network::client::MemoryChannel>(stream, chunk);
    auto* memory = channel.get();
    zun::network::client::NetworkClient client(std::move(channel));
    fuzzsupport::ThrowOnceListener listener;
    client.addEventListener(&listener);
    // Each poll ends at the end of the bytes, at a broken connection or after a
    // failing listener; every message takes at least its two id bytes.
    for (size_t polls = 0; polls <= size && !client.isConnectionBroken(); ++polls)
        client.processEvent();
    if (!client.isConnectionBroken() && memory->available() > 0) __builtin_trap();
    for (const auto& call : listener.calls)
        if (!zun::tools::Utf8::isValid(call)) __builtin_trap();
    if (listener.brokenCount > 1) __builtin_trap();
    return 0;
}
