// The demo as a new user sees it: the demo server's script against the client
// on the sample data, played through the tour of scripts/run. Every window
// opens with content, every picture, model and effect the client asks for is
// there, and nothing is logged as an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "client/ClientProcess.h"
#include "support/Files.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::stateSections;
using clienttest::StateSections;
using clienttest::WorkFolder;

namespace {

// The tour's steps as QUILMAR_AUTOPLAY takes them: its lines but comments and
// blank ones, joined with commas.
std::string tourSteps() {
    std::istringstream lines(testsupport::readFile(QUILMAR_DEMO_TOUR));
    std::string steps;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() != '#') steps += (steps.empty() ? "" : ",") + line;
    return steps;
}

TEST(DemoProcessTest, TheTourOpensEveryWindowWithContentWithoutAnError) {
    WorkFolder work;
    ServerProcess server(testsupport::readFile(QUILMAR_DEMO_SCRIPT));
    work.configure(configuration(server.getPort()));
    const std::string stateFile = work.path() + "/state.txt";
    setenv("QUILMAR_STATE_FILE", stateFile.c_str(), 1);
    auto run = runClient(work.path(), "demo secret", tourSteps(), false, 300);
    unsetenv("QUILMAR_STATE_FILE");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(has(run.output, "ERROR")) << run.output;
    EXPECT_FALSE(has(run.output, "autoplay: gave up")) << run.output;
    const StateSections state = stateSections(testsupport::readFile(stateFile));

    // Each stop: a fact and a part of its value.
    struct Fact {
        const char* section;
        const char* key;
        const char* part;
    };
    const Fact facts[] = {
        // The player owns a bag with stacks, wears armour; objects lie around him.
        {"start", "item 100 place", "in 1 slot 8"},
        {"start", "item 101 menge", "2"},
        {"start", "item 102 place", "in 100 slot 1"},
        {"start", "item 104 place", "in 100 slot 3"},
        {"start", "item 105 place", "in 100 slot 10"},
        {"start", "item 107 place", "in 1 slot 5"},
        // The torch beside the player, unlit with ten minutes to burn, is lit.
        {"start", "item 103 place", "at 0/43/37"},
        {"start", "item 103 burning time", "600"},
        {"start", "item 103 light", "none"},
        {"bag", "item 103 light", "16756800 radius"},
        {"bag", "item 103 particles", "1848972370"},
        {"start", "item 200 place", "at 0/45/39"},
        {"start", "item 201 place", "in 200 slot 0"},
        {"start", "item 203 menge", "40"},
        {"start", "item 200 structure", "100"},
        {"start", "item 600 level", "4"},
        {"start", "item 700 level", "12"},
        {"start", "item 800 place", "at 0/47/41"},
        {"start", "player place", "at 0/44/38"},
        {"start", "channel button 0", "Trade"},
        {"start", "channel button 1", "Help"},
        {"start", "friend 600", "Bert, status 2"},
        {"start", "friend 650", "Rowan, status 0"},
        {"bag", "windows shown", "inventory equipment"},
        {"bag", "structure bar 5", "80/100"},
        {"stats", "windows shown", "stats"},
        // A potion drunk heals the wounded left arm to its maximum.
        {"start", "hitpoint bar 2", "250/390"},
        {"stats", "item 102 menge", "2"},
        {"stats", "hitpoint bar 2", "390/390"},
        // Fire magic at 2 shows the fire spells; Brew potion also needs coins in the bag.
        {"spells", "windows shown", "spells"},
        {"spells", "spells shown", "Fireball,"},
        {"spells", "spells shown", "Frost shard,"},
        {"quest", "windows shown", "quests conditions"},
        {"quest", "quest conditions shown", "2"},
        {"dialogue", "windows shown", "dialogue"},
        {"dialogue", "dialogue text", "Wolves have been seen"},
        // A loaf bought into the bag (5 gold), then the book sold (12).
        {"shop", "windows shown", "inventory"},
        {"shop", "windows shown", "shop"},
        {"shop", "shop items", "3"},
        {"shop", "item 130 place", "in 100 slot 15"},
        {"shop", "sell price", "12"},
        {"shop", "player money", "495"},
        {"sold", "player money", "507"},
        {"trade", "windows shown", "trade"},
        {"trade", "trade partner name", "Bert"},
        {"trade", "trade partner money", "25"},
        {"trade", "trade partner slot 0", "601"},
        // The finished trade: Bert's loaf into the bag, his 25 gold to the 507.
        {"traded", "trade visible", "no"},
        {"traded", "item 601 place", "in 100 slot 5"},
        {"traded", "player money", "532"},
        {"traded", "equipment money", "Money 532"},
        {"use", "windows shown", "use"},
        {"container", "windows shown", "container1"},
        {"channel", "chat tab Trade", "Bert:> Deal. Meet me by the chest."},
        {"private", "chat tab Bert", "Bert:> Good to see you! Shall we trade?"},
        {"fight", "info window", "item 800"},
        {"fight", "opponent bar 1", "35"},
        {"marker", "player marked tile", "0/42/42"},
        // The finished trade brought level 2; the grain made a loaf.
        {"end", "player level", "2"},
        {"end", "item 104 menge", "2"},
        {"end", "item 120 place", "in 100 slot 4"},
    };
    for (const Fact& fact : facts) {
        const auto section = state.find(fact.section);
        ASSERT_NE(section, state.end()) << "no section " << fact.section;
        const auto value = section->second.find(fact.key);
        ASSERT_NE(value, section->second.end()) << fact.section << ": no " << fact.key;
        EXPECT_TRUE(has(value->second, fact.part)) << fact.section << ": " << fact.key << ": " << value->second;
    }
    EXPECT_EQ(state.at("sold").count("item 106 place"), 0u) << "the book is sold";
    EXPECT_EQ(state.at("spells").at("spells shown").find("Brew potion"), std::string::npos);
    EXPECT_EQ(state.at("traded").count("item 105 place"), 0u) << "the sword went to Bert";
    // The server never reports more hit points than a zone holds.
    for (const auto& [section, facts] : state)
        for (int zone = 0; zone < 6; ++zone)
            if (const auto bar = facts.find("hitpoint bar " + std::to_string(zone)); bar != facts.end()) {
                const size_t slash = bar->second.find('/');
                ASSERT_NE(slash, std::string::npos) << bar->second;
                EXPECT_LE(std::stoi(bar->second.substr(0, slash)), std::stoi(bar->second.substr(slash + 1)))
                    << section << ": zone " << zone;
            }

    const std::string requests = server.requests();
    for (const char* request : {"MAKE_LIGHT_LJ(103)", "DRINK_LJ(102)", "BUY_LJJJS(700,-50001,100,15)",
                                "SELL_LJJ(700,106)", "SEND_TRADE_ITEM_LJS(105,-1)", "SEND_TRADE_STATUS_FINISH_L",
                                "USE_LSJ(32,104)", "OPEN_CONTAINER_LJ(200)", "CHANNEL_LOGIN_LB(1)",
                                "SEND_PRIVATE_MESSAGE_LJL(600,", "MARK_OPPONENT_LJ(800)", "ATTACK_LJ(800)",
                                "GOTO_POS_LSSSI(0,45,38", "REQUEST_LOGOUT_L"})
        EXPECT_TRUE(has(requests, request)) << request << " not in\n" << requests;
}

}  // namespace
