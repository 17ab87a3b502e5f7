#include "tools/FunctionName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using zun::tools::FunctionName;

namespace functionnametest {

struct Sample {
    std::string member() const { return FunctionName::of(); }
    static std::string inLambda() {
        return [] { return FunctionName::of(); }();
    }
};

template <typename T>
std::string templated(T) {
    return FunctionName::of();
}

namespace {
std::string fileLocal() { return FunctionName::of(); }
}  // namespace

}  // namespace functionnametest

TEST(FunctionNameTest, TrimsSignaturesToTheQualifiedName) {
    struct Case {
        const char* signature;
        const char* name;
    };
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
    for (const Case& c : cases) EXPECT_EQ(FunctionName::trim(c.signature), c.name) << c.signature;
}

TEST(FunctionNameTest, NamesTheCallingFunction) {
    EXPECT_EQ(functionnametest::Sample().member(), "functionnametest::Sample::member");
    EXPECT_EQ(functionnametest::Sample::inLambda(), "functionnametest::Sample::inLambda");
    EXPECT_EQ(functionnametest::templated(33), "functionnametest::templated");
    EXPECT_EQ(functionnametest::fileLocal(), "functionnametest::fileLocal");
}
