#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "WireTable.h"
#include "WireValue.h"

namespace quilmar::testserver {

// A value that does not fit its field, or bytes that name no message.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encodes messages by the server's table and decodes the client's requests.
class WireCodec {
public:
    // The message bytes: the 16-bit id, then each value big-endian. An integer
    // is cut to the width of its field; a value of the wrong kind throws.
    static std::string encode(const Layout& layout, const std::vector<WireValue>& values);
    // The event of that name; throws WireError when the table has none.
    static std::string encodeEvent(std::string_view name, const std::vector<WireValue>& values);

    // Decodes one request starting at pos; returns nothing (pos unchanged)
    // when its bytes have not all arrived, and throws WireError for an id
    // that names no request or a negative count.
    static std::optional<WireMessage> decodeRequest(std::string_view bytes, size_t& pos);
    // The same against any table (the tests decode events with it too).
    static std::optional<WireMessage> decode(const std::vector<Layout>& table, std::string_view bytes, size_t& pos);
};

}  // namespace quilmar::testserver
