// The client as a process against the scripted server: public chat, a private
// message answered in its own tab, a chat channel, and a friend going online.
#include <gtest/gtest.h>

#include "client/ClientProcess.h"

using clienttest::configuration;
using clienttest::has;
using clienttest::runClient;
using clienttest::ServerProcess;
using clienttest::WorkFolder;

TEST(ChatProcessTest, SayWhisperChannelAndFriendsReachTheServer) {
    WorkFolder work;
    ServerProcess server(
        "login 0 1\nsend SET_POSITION_SSSI 0 32 32 0\n"
        "send NEW_CHAT_CHANNEL_BL 3 \"Trade\"\nsend SEND_V_I_P_JLB 77 \"bob\" 0\n"
        // A private message opens a private tab, which the answer leaves by.
        "expect SEND_MESSAGE_LL\nsend SEND_PRIVATE_MESSAGE_JLL 78 \"mira\" \"psst\"\n"
        "expect SEND_PRIVATE_MESSAGE_LJL\nexpect CHANNEL_LOGIN_LB\nexpect SEND_CHANNEL_MESSAGE_LBL\n"
        // Clicking bob while offline opened nothing: the line went to the channel.
        "expect SEND_CHANNEL_MESSAGE_LBL\nsend UPDATE_V_I_P_JB 77 2\nserve\n");
    work.configure(configuration(server.getPort()));
    // The channel list's first button lies at about (60, 664); with the friends
    // list shown (its button at 35, 618) bob's entry lies at about (60, 686).
    auto run = runClient(work.path(), "demo secret",
                         "wait:200,click:login,until:loginResult,type:hello world,key:ENTER,until:sendPrivateMessage,"
                         "type:hush,key:ENTER,wait:300,click:60:664,wait:300,type:buy,key:ENTER,wait:300,"
                         "click:51:634,wait:300,click:60:686,wait:300,type:nobody,key:ENTER,until:updateVIP: 77,"
                         "click:60:686,wait:300,type:hi bob,key:ENTER,wait:500,"
                         "key:ESCAPE,wait:100,click:exit,wait:3000");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string requests = server.requests();
    const char* expected[] = {"SEND_MESSAGE_LL(\"hello world\")",
                              "SEND_PRIVATE_MESSAGE_LJL(78,\"hush\")",
                              "CHANNEL_LOGIN_LB(3)",
                              "SEND_CHANNEL_MESSAGE_LBL(3,\"buy\")",
                              "SEND_CHANNEL_MESSAGE_LBL(3,\"nobody\")",
                              "SEND_PRIVATE_MESSAGE_LJL(77,\"hi bob\")"};
    size_t from = 0;
    for (const char* request : expected) {
        const size_t at = requests.find(request, from);
        EXPECT_NE(at, std::string::npos) << request << " in order\n" << requests << run.output;
        if (at != std::string::npos) from = at;
    }
    EXPECT_FALSE(has(requests, "SEND_MESSAGE_LL(\"hush\")")) << "the whisper left by the private tab";
}
