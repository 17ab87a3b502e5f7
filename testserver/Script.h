#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar::testserver {

// A script line that cannot be understood, with its line number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One step of a script. The text form, one step a line ("#" starts a comment):
//   send NAME value...   send an event, values by its fields: integers, floats,
//                        true/false, "text" (escapes \" \\ \n \t \xNN), [1,2]
//   raw 80 54 ...        send these bytes (hexadecimal)
//   expect NAME          wait (at most 60 s) for the next request of that name
//   login RESULT ID      expect LOGIN_LLL, then send LOGIN_RESULT_BJ RESULT ID
//   digest HEX           the password digest that the logins expected after this
//                        step should carry (a login past the script's expected
//                        ones: the last digest); whenever such a login arrives, it
//                        is recorded with "=digest" or "!=digest" in its place
//   sleep MS             wait so many milliseconds
//   split N MS           send the next send or raw in two parts: N bytes, a
//                        pause of MS milliseconds, then the rest
//   trickle MS           send the next send or raw one byte at a time, MS
//                        milliseconds apart (until the client leaves)
//   flood BYTES PAUSE MS send the next send or raw over and over for MS
//                        milliseconds (or until the client leaves): blocks of
//                        as many whole copies as fit BYTES (at least one), a
//                        pause of PAUSE milliseconds after each
//   reset                end the connection with a reset
//   close                end the connection in order
//   serve                keep recording requests until the client leaves
//   on REQUEST send NAME value...
//                        from here on, answer every request that matches with
//                        this event (several lines for one request answer in
//                        order); REQUEST is a request name, or a pattern of its
//                        recorded line with * for any text: REQUEST_PRICE_LJJI(*,3)
//   once REQUEST send NAME value...
//                        the same, for the first matching request only
// A logout request (REQUEST_LOGOUT_L) is answered with LOGOUT_BI 0 0 whenever
// it comes, as a game server does, unless the script takes it itself (an
// expect, on or once step for it): then only once the script reaches serve.
struct Step {
    enum Kind { SEND, EXPECT, SLEEP, SPLIT, TRICKLE, FLOOD, RESET, CLOSE, SERVE, DIGEST, REPLY };
    Kind kind = SEND;
    std::string bytes;  // SEND, REPLY: the message bytes
    bool once = false;  // REPLY: only the first matching request is answered
    std::string name;   // EXPECT: the request name; DIGEST: the digest; REPLY: the request pattern
    int64_t number = 0; // SLEEP: milliseconds; SPLIT: bytes of the first part; FLOOD: bytes of a block
    int64_t pause = 0;  // SPLIT: milliseconds between the parts; TRICKLE: between the bytes; FLOOD: between blocks
    int64_t duration = 0; // FLOOD: milliseconds the flood lasts
    int line = 0;
};

class Script {
public:
    // Throws ScriptError naming the line of the first mistake.
    static std::vector<Step> parse(std::string_view text);
    static std::vector<Step> load(const std::string& path);
};

}  // namespace quilmar::testserver
