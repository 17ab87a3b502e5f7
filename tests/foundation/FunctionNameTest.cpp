/*
 * Tests FunctionName::trim, which cuts a compiler's full function signature down to its qualified
 * name. It also tests FunctionName::of, which names the function that calls it. trim drops return
 * types, "static", parameters, qualifiers, class template arguments, "[with ...]" notes, lambda
 * suffixes and anonymous namespaces. An operator keeps its symbol even when that symbol contains
 * brackets or blanks. The functions in functionnametest call of() from a member, a call operator,
 * a lambda, a template and an anonymous namespace, so the last test sees real signatures.
 */
#include "tools/FunctionName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using zun::tools::FunctionName;

namespace functionnametest {

// Each member returns of() from its own body, so the expected names in the last test follow these
// declarations.
struct Sample {
    std::string member() const { return FunctionName::of(); }
    std::string operator()(int) const { return FunctionName::of(); }
    static std::string inLambda() {
        // The lambda's own suffix is trimmed, so of() here reports the enclosing inLambda.
        return [] { return FunctionName::of(); }();
    }
};

// The template argument is not part of the reported name.
template <typename T>
std::string templated(T) {
    return FunctionName::of();
}

namespace {
// The anonymous namespace is dropped from the reported name, leaving functionnametest::fileLocal.
std::string fileLocal() { return FunctionName::of(); }
}  // namespace

}  // namespace functionnametest

TEST(FunctionNameTest, TrimsSignaturesToTheQualifiedName) {
    struct Case {
        const char* signature;
        const char* name;
    };
    // Both spellings of an anonymous namespace are removed. A "[with T = int]" note is removed,
    // and Holder<int, char> loses its arguments in both the class and constructor parts. A bare
    // name and the empty string come back unchanged.
    const Case cases[] = {
        {"void zun::image::Bitmap::blend(const zun::image::Bitmap&)", "zun::image::Bitmap::blend"},
        {"static SDL_Surface* quilmar::sdl::SDLWrapper::getImageCopy(SDL_Surface*, bool)",
         "quilmar::sdl::SDLWrapper::getImageCopy"},
        {"std::map<int, std::basic_string<char> > ns::Cls::table() const", "ns::Cls::table"},
        {"zun::tools::gui::DesktopToolkit::start()::<lambda()>", "zun::tools::gui::DesktopToolkit::start"},
        {"int zun::kestavel::{anonymous}::drawRows(int)", "zun::kestavel::drawRows"},
        {"int zun::kestavel::(anonymous namespace)::drawRows(int)", "zun::kestavel::drawRows"},
        {"T ns::pick(T) [with T = int]", "ns::pick"},
        {"ns::Holder<int, char>::Holder(int)", "ns::Holder::Holder"},
        {"main", "main"},
        {"", ""},
    };
    // Each failure prints the signature that was trimmed.
    for (const Case& c : cases) EXPECT_EQ(FunctionName::trim(c.signature), c.name) << c.signature;
}

// An operator is named with its symbol or type: the parentheses, angles and
// blanks of its name are not those of the parameters, templates or return type.
TEST(FunctionNameTest, NamesEachOperatorBySymbol) {
    struct Case {
        const char* signature;
        const char* name;
    };
    // Parentheses in "operator()" and angles in "operator<<" or "operator<=>" must not be taken
    // for parameters or template arguments. "operator new []" loses its inner blank. A conversion
    // operator keeps its whole target type, including std::vector<int>. "operator_count" and
    // "operators" are ordinary names.
    const Case cases[] = {
        {"bool ns::Less::operator()(int, int) const", "ns::Less::operator()"},
        {"std::ostream& ns::operator<<(std::ostream&, const ns::Cell&)", "ns::operator<<"},
        {"bool ns::operator<<(T, int) [with T = ns::Cell]", "ns::operator<<"},
        {"std::istream& ns::operator>>(std::istream&, ns::Cell&)", "ns::operator>>"},
        {"bool ns::Cell::operator<(const ns::Cell&) const", "ns::Cell::operator<"},
        {"bool ns::Cell::operator>(const ns::Cell&) const", "ns::Cell::operator>"},
        {"auto ns::Cell::operator<=>(const ns::Cell&) const", "ns::Cell::operator<=>"},
        {"ns::Cell& ns::Cell::operator<<=(int)", "ns::Cell::operator<<="},
        {"ns::Cell* ns::Ptr::operator->() const", "ns::Ptr::operator->"},
        {"int& ns::Grid<int>::operator[](std::size_t)", "ns::Grid::operator[]"},
        {"ns::Cell& ns::Cell::operator=(const ns::Cell&)", "ns::Cell::operator="},
        {"bool ns::operator==(const ns::Cell&, const ns::Cell&)", "ns::operator=="},
        {"ns::Cell ns::Cell::operator,(int)", "ns::Cell::operator,"},
        {"static void* ns::Pool::operator new(std::size_t)", "ns::Pool::operator new"},
        {"static void* ns::Pool::operator new [](std::size_t)", "ns::Pool::operator new[]"},
        {"static void ns::Pool::operator delete [](void*)", "ns::Pool::operator delete[]"},
        {"static void* ns::Pool::operator new[](std::size_t)", "ns::Pool::operator new[]"},
        {"static void ns::Pool::operator delete(void*)", "ns::Pool::operator delete"},
        {"ns::Cell::operator bool() const", "ns::Cell::operator bool"},
        {"ns::Cell::operator const char*() const", "ns::Cell::operator const char*"},
        {"ns::Cell::operator std::vector<int>() const", "ns::Cell::operator std::vector<int>"},
        {"long double ns::operator\"\"_km(long double)", "ns::operator\"\"_km"},
        {"ns::Less::operator()(int, int) const::<lambda()>", "ns::Less::operator()"},
        {"int ns::operator_count(int)", "ns::operator_count"},
        {"int ns::operators()", "ns::operators"},
        {"operator()", "operator()"},
    };
    for (const Case& c : cases) EXPECT_EQ(FunctionName::trim(c.signature), c.name) << c.signature;
}

TEST(FunctionNameTest, NamesTheCallingFunction) {
    EXPECT_EQ(functionnametest::Sample().member(), "functionnametest::Sample::member");
    // The call operator is reported as operator(), with its parameter list removed.
    EXPECT_EQ(functionnametest::Sample()(33), "functionnametest::Sample::operator()");
    EXPECT_EQ(functionnametest::Sample::inLambda(), "functionnametest::Sample::inLambda");
    EXPECT_EQ(functionnametest::templated(33), "functionnametest::templated");
    EXPECT_EQ(functionnametest::fileLocal(), "functionnametest::fileLocal");
}
