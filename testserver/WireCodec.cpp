/*
 * Turns message values into bytes by a layout and back. encode writes the two-byte id and then
 * each value big-endian at the width its field names. decode reads an id, picks the layout at id
 * minus 0x8000 in the given table and reads its fields in order. Decoding works on a buffer that
 * may still be growing: it advances a private copy of the read position and writes it back only
 * after a whole message is read, so the caller can retry the same bytes once more arrive. Wrong
 * value kinds and unknown ids throw WireError, while short input returns nothing.
 */
#include "WireCodec.h"

#include <cstring>

namespace quilmar::testserver {

namespace {

// Writes the low bytes of v, most significant first, and drops any higher bits: 300 in one byte
// gives 0x2C, and -1 in two bytes gives FF FF.
void putUnsigned(std::string& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Integer and bool values both serve integer fields, and bool becomes 1 or 0, so true in an Int32
// field encodes as 00 00 00 01; any other kind throws and names the layout.
int64_t integer(const WireValue& v, const std::string& name) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    throw WireError(name + ": integer expected, got " + toText(v));
}

// Reads big-endian bytes; false when they have not all arrived.
bool getUnsigned(std::string_view bytes, size_t& pos, int count, uint64_t& out) {
    // The check compares the bytes remaining with count instead of computing pos + count.
    if (bytes.size() - pos < static_cast<size_t>(count)) return false;
    out = 0;
    for (int i = 0; i < count; ++i) out = out << 8 | static_cast<uint8_t>(bytes[pos + i]);
    pos += static_cast<size_t>(count);
    return true;
}

}  // namespace

std::string WireCodec::encode(const Layout& layout, const std::vector<WireValue>& values) {
    // The count must match exactly: nothing fills in missing trailing fields.
    if (values.size() != layout.fields.size())
        throw WireError(layout.name + ": " + std::to_string(layout.fields.size()) + " values expected, got " +
                        std::to_string(values.size()));
    std::string out;
    putUnsigned(out, layout.id, 2);
    for (size_t i = 0; i < values.size(); ++i) {
        const WireValue& v = values[i];
        switch (layout.fields[i]) {
            case Field::Int8: putUnsigned(out, static_cast<uint64_t>(integer(v, layout.name)), 1); break;
            case Field::Int16: putUnsigned(out, static_cast<uint64_t>(integer(v, layout.name)), 2); break;
            case Field::Int32: putUnsigned(out, static_cast<uint64_t>(integer(v, layout.name)), 4); break;
            case Field::Int64: putUnsigned(out, static_cast<uint64_t>(integer(v, layout.name)), 8); break;
            // Any non-zero integer goes out as the single byte 01, so 5 encodes as 01.
            case Field::Bool: out.push_back(integer(v, layout.name) != 0 ? 1 : 0); break;
            case Field::Float32: {
                float f;
                // An integer in a float field is converted first, so 3 encodes as the bits of
                // 3.0f. memcpy moves the float's exact bit pattern, which then goes out
                // big-endian.
                if (auto* p = std::get_if<float>(&v)) f = *p;
                else f = static_cast<float>(integer(v, layout.name));
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                putUnsigned(out, bits, 4);
                break;
            }
            case Field::Text: {
                auto* s = std::get_if<std::string>(&v);
                if (s == nullptr) throw WireError(layout.name + ": text expected, got " + toText(v));
                // The length prefix has two bytes, which is why the limit is 65535.
                if (s->size() > 0xFFFF) throw WireError(layout.name + ": text too long");
                putUnsigned(out, s->size(), 2);
                out += *s;
                break;
            }
            case Field::Int32List: {
                auto* list = std::get_if<std::vector<int32_t>>(&v);
                if (list == nullptr) throw WireError(layout.name + ": list expected, got " + toText(v));
                putUnsigned(out, list->size(), 2);
                // Each element goes out as four two's-complement bytes, so -1 is FF FF FF FF.
                for (int32_t x : *list) putUnsigned(out, static_cast<uint32_t>(x), 4);
                break;
            }
        }
    }
    return out;
}

std::string WireCodec::encodeEvent(std::string_view name, const std::vector<WireValue>& values) {
    const Layout* layout = WireTable::findEvent(name);
    if (layout == nullptr) throw WireError("no such event: " + std::string(name));
    return encode(*layout, values);
}

std::optional<WireMessage> WireCodec::decodeRequest(std::string_view bytes, size_t& pos) {
    return decode(WireTable::requests(), bytes, pos);
}

std::optional<WireMessage> WireCodec::decode(const std::vector<Layout>& table, std::string_view bytes, size_t& pos) {
    // The read works on p, so pos stays put when a message is incomplete.
    size_t p = pos;
    uint64_t id;
    if (!getUnsigned(bytes, p, 2, id)) return std::nullopt;
    // Id 0x8000 is index 0, so a table of three layouts accepts only 0x8000 to 0x8002; anything
    // else throws rather than waiting for more bytes.
    if (id < 0x8000 || id - 0x8000 >= table.size()) throw WireError("unknown message id " + std::to_string(id));
    const Layout& layout = table[id - 0x8000];
    WireMessage message{layout.name, {}};
    for (Field field : layout.fields) {
        uint64_t u;
        switch (field) {
            case Field::Int8:
                if (!getUnsigned(bytes, p, 1, u)) return std::nullopt;
                // The cast through the signed type of the field's width restores the sign, so the
                // byte FF decodes as -1, not 255.
                message.values.emplace_back(int64_t(int8_t(u)));
                break;
            case Field::Int16:
                if (!getUnsigned(bytes, p, 2, u)) return std::nullopt;
                message.values.emplace_back(int64_t(int16_t(u)));
                break;
            case Field::Int32:
                if (!getUnsigned(bytes, p, 4, u)) return std::nullopt;
                message.values.emplace_back(int64_t(int32_t(u)));
                break;
            case Field::Int64:
                if (!getUnsigned(bytes, p, 8, u)) return std::nullopt;
                message.values.emplace_back(int64_t(u));
                break;
            case Field::Bool:
                if (!getUnsigned(bytes, p, 1, u)) return std::nullopt;
                // Any non-zero byte decodes as true.
                message.values.emplace_back(u != 0);
                break;
            case Field::Float32: {
                if (!getUnsigned(bytes, p, 4, u)) return std::nullopt;
                uint32_t bits = static_cast<uint32_t>(u);
                float f;
                std::memcpy(&f, &bits, 4);
                message.values.emplace_back(f);
                break;
            }
            case Field::Text: {
                // Requests state the count unsigned (up to 65535).
                if (!getUnsigned(bytes, p, 2, u)) return std::nullopt;
                // The whole text must be present; otherwise the message waits for more bytes, as
                // it does for any short field.
                if (bytes.size() - p < u) return std::nullopt;
                message.values.emplace_back(std::string(bytes.substr(p, u)));
                p += u;
                break;
            }
            case Field::Int32List: {
                if (!getUnsigned(bytes, p, 2, u)) return std::nullopt;
                // Unlike the text length, the list count is read as a signed 16-bit number, so a
                // count of 0x8000 or more throws instead of waiting for that many elements.
                if (int16_t(u) < 0) throw WireError(layout.name + ": negative list count");
                std::vector<int32_t> list;
                for (uint64_t i = 0; i < u; ++i) {
                    uint64_t x;
                    if (!getUnsigned(bytes, p, 4, x)) return std::nullopt;
                    list.push_back(int32_t(uint32_t(x)));
                }
                message.values.emplace_back(std::move(list));
                break;
            }
        }
    }
    // Only a complete message moves the caller's position.
    pos = p;
    return message;
}

}  // namespace quilmar::testserver
