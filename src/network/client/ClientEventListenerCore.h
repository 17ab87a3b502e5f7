#pragma once

namespace zun::network::client {

// What every listener of the connection hears apart from the messages.
class ClientEventListenerCore {
public:
    virtual ~ClientEventListenerCore() = default;
    // The connection can no longer be used: a request could not be written,
    // the server closed or reset it, stalled inside a message or sent one that
    // cannot be valid. Called once per connection.
    virtual void connectionBroken() = 0;
};

}  // namespace zun::network::client
