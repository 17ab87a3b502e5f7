#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar::testserver {

// The field kinds of the game protocol as the test server knows them.
enum class Field { Int8, Int16, Int32, Int64, Float32, Bool, Text, Int32List };

// One message layout: its id, its name and its fields in wire order.
struct Layout {
    uint16_t id;
    std::string name;
    std::vector<Field> fields;
};

// The server's own table of message layouts, written from the protocol's field
// lists and kept apart from the client's code, so that a layout mistake on
// either side shows up in the tests of the other.
class WireTable {
public:
    // Messages the server sends (0x8000 upwards).
    static const std::vector<Layout>& events();
    // Messages the client sends (0x8000 upwards).
    static const std::vector<Layout>& requests();

    static const Layout* findEvent(std::string_view name);
    static const Layout* findRequest(std::string_view name);
    static const Layout* requestById(uint16_t id);

    // The kind named by a word of the table ("i8", "i16", "i32", "i64", "f32",
    // "bool", "text", "i32list").
    static Field parseField(std::string_view word);
};

}  // namespace quilmar::testserver
