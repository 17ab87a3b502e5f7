// The game screen's buttons, steps and map clicks as a process against the
// scripted server: the quest log asks for its quests only when it opens, a
// step ends an open trade, and the tile marker stands over each clicked tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <vector>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::count;
using clienttest::Picture;
using clienttest::readPicture;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::stateSections;
using clienttest::WorkFolder;

namespace {

TEST(GameScreenProcessTest, TheQuestLogAsksForItsQuestsOnlyWhenItOpens) {
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend NEW_ITEM_JS 904 1\n"
                         "send SET_POSITION_JSSSI 904 0 32 33 0\nserve\n");
    work.configure(configuration(server.getPort()));
    // F7 opens, closes and opens the quest log; F8 then shows the stats instead.
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:loginResult,key:F7,wait:200,key:F7,wait:200,key:F7,wait:200,key:F8,"
                         "wait:200,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(count(server.requests(), "REQUEST_QUEST_UPDATE_L"), 2u) << server.requests();
}

TEST(GameScreenProcessTest, AStepCancelsAnOpenTrade) {
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\nsend NEW_ITEM_JS 904 1\n"
                         "send SET_POSITION_JSSSI 904 0 32 33 0\nsend SHOW_TRADE_WINDOW_J 904\nserve\n");
    work.configure(configuration(server.getPort()));
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:showTradeWindow,key:LEFT,wait:300,key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string requests = server.requests();
    const size_t step = requests.find("GOTO_POS_LSSSI");
    ASSERT_NE(step, std::string::npos) << requests;
    EXPECT_NE(requests.find("CANCEL_TRADE_L", step), std::string::npos) << requests;
}

// The pixels of a sand tile's face around a point: those reached from it
// through neighbours of nearly the same colour that are not grass green
// (at most cap of them). The face's light changes across it.
struct Face {
    std::vector<std::array<int, 2>> pixels;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Face faceAt(const Picture& picture, int x0, int y0, size_t cap) {
    Face face;
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto near = [&](uint32_t c, uint32_t from) {
        if (channel(c, 8) - channel(c, 16) >= 22) return false;
        for (int shift : {0, 8, 16})
            if (std::abs(channel(c, shift) - channel(from, shift)) > 16) return false;
        return true;
    };
    std::vector<bool> seen(picture.pixels.size());
    std::deque<std::array<int, 2>> open{{x0, y0}};
    seen[static_cast<size_t>(y0 * picture.width + x0)] = true;
    while (!open.empty() && face.pixels.size() <= cap) {
        const auto [x, y] = open.front();
        open.pop_front();
        face.pixels.push_back({x, y});
        face.left = std::min(face.left, x), face.right = std::max(face.right, x);
        face.top = std::min(face.top, y), face.bottom = std::max(face.bottom, y);
        for (auto [dx, dy] : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (!picture.inside(nx, ny) || seen[static_cast<size_t>(ny * picture.width + nx)]) continue;
            seen[static_cast<size_t>(ny * picture.width + nx)] = true;
            if (near(picture.at(nx, ny), picture.at(x, y))) open.push_back({nx, ny});
        }
    }
    return face;
}

// The marker's yellow frame: bright or shaded yellow, and not there before.
bool markerPixel(uint32_t now, uint32_t before) {
    const int r = static_cast<int>(now >> 16 & 0xFF), g = static_cast<int>(now >> 8 & 0xFF), b = static_cast<int>(now & 0xFF);
    return now != before && r >= 60 && g >= 50 && 2 * b + 20 <= std::min(r, g);
}

// The marker pixels in a frame around a tile face: from 40 pixels beside and
// above it (the marker bobs up to 20 units over the face) to 8 below.
std::vector<std::array<int, 2>> markerAround(const Picture& now, const Picture& before, const Face& face) {
    std::vector<std::array<int, 2>> found;
    for (int y = std::max(0, face.top - 40); y <= std::min(now.height - 1, face.bottom + 8); ++y)
        for (int x = std::max(0, face.left - 40); x <= std::min(now.width - 1, face.right + 40); ++x)
            if (markerPixel(now.at(x, y), before.at(x, y))) found.push_back({x, y});
    return found;
}

// Four sand tiles of the demo map clicked in turn, each off its middle in its
// own direction: the state names each tile, and each screenshot shows the
// marker's frame exactly over that tile's face (raised by the marker's bob,
// the same for all its pixels) and no frame left over the tile before.
TEST(GameScreenProcessTest, TheTileMarkerStandsOverEachClickedTile) {
    struct Click {
        const char* tile;
        int x, y;
    };
    const Click clicks[] = {{"0/46/38", 643, 289}, {"0/37/37", 223, 440}, {"0/47/35", 555, 212}, {"0/37/35", 135, 407}};
    WorkFolder work;
    ServerProcess server("login 0 1\nsend SET_POSITION_SSSI 0 44 38 0\nserve\n");
    work.configure(configuration(server.getPort()));
    // Each step's events are handled in the loop iteration after it, and a
    // frame is drawn between: the click marks, the next iteration dumps the
    // state, draws the marker, and the one after saves that frame.
    std::string steps = "wait:200,click:login,until:setPosition: 0/44/38/0,key:F12";
    for (size_t i = 0; i < std::size(clicks); ++i)
        steps += ",click:at:" + std::to_string(clicks[i].x) + ":" + std::to_string(clicks[i].y) + ",dump:mark" +
                 std::to_string(i) + ",key:F12";
    const std::string stateFile = work.path() + "/state.txt";
    setenv("QUILMAR_STATE_FILE", stateFile.c_str(), 1);
    auto run = runClient(work.path(), "demo secret", steps + ",key:ESCAPE,wait:100,click:exit,wait:3000");
    unsetenv("QUILMAR_STATE_FILE");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto state = stateSections(testsupport::readFile(stateFile));
    std::vector<Picture> shots;
    const std::string saving = "saving screenshot: ";
    for (size_t at = run.output.find(saving); at != std::string::npos; at = run.output.find(saving, at + 1)) {
        const size_t end = run.output.find('\n', at);
        shots.push_back(readPicture(work.path() + "/" + run.output.substr(at + saving.size(), end - at - saving.size())));
        ASSERT_FALSE(shots.back().pixels.empty());
    }
    ASSERT_EQ(shots.size(), std::size(clicks) + 1) << run.output;
    const Picture& clean = shots[0];
    std::vector<Face> faces;
    for (size_t i = 0; i < std::size(clicks); ++i) {
        const Click& click = clicks[i];
        EXPECT_EQ(state.at("mark" + std::to_string(i)).at("player marked tile"), click.tile);
        const Face face = faceAt(clean, click.x, click.y, 4000);
        ASSERT_LT(face.pixels.size(), 4000u) << click.tile << ": no tile face of its own around the click";
        ASSERT_GT(face.pixels.size(), 800u) << click.tile;
        faces.push_back(face);
        // The face's edge: its pixels with a neighbour outside it, widened by 2.
        std::vector<bool> inFace(clean.pixels.size()), edge(clean.pixels.size());
        for (auto [x, y] : face.pixels) inFace[static_cast<size_t>(y * clean.width + x)] = true;
        for (auto [x, y] : face.pixels) {
            bool outer = false;
            for (auto [dx, dy] : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                outer = outer || !clean.inside(x + dx, y + dy) || !inFace[static_cast<size_t>((y + dy) * clean.width + x + dx)];
            if (!outer) continue;
            for (int ey = y - 2; ey <= y + 2; ++ey)
                for (int ex = x - 2; ex <= x + 2; ++ex)
                    if (clean.inside(ex, ey)) edge[static_cast<size_t>(ey * clean.width + ex)] = true;
        }
        const Picture& shot = shots[i + 1];
        const auto frame = markerAround(shot, clean, face);
        ASSERT_GT(frame.size(), 200u) << click.tile << ": no marker around the clicked tile";
        // The lift that lays most of the frame onto the face's edge: the face
        // is 2 units high, and the marker's bob adds 0 to 20.
        size_t best = 0;
        int lift = -1;
        for (int s = 0; s <= 22; ++s) {
            size_t onEdge = 0;
            for (auto [x, y] : frame)
                onEdge += clean.inside(x, y + s) && edge[static_cast<size_t>((y + s) * clean.width + x)];
            if (onEdge > best) best = onEdge, lift = s;
        }
        EXPECT_GE(best * 10, frame.size() * 9)
            << click.tile << ": " << best << " of " << frame.size() << " frame pixels on the face's edge, raised by " << lift;
        if (i > 0) {
            EXPECT_TRUE(markerAround(shot, clean, faces[i - 1]).empty()) << click.tile << ": a frame left on the tile before";
        }
    }
}

}  // namespace
