#pragma once

#include "tools/Exception.h"

namespace zun::network::client {

// A message from the server that cannot be valid (a negative count): the
// stream cannot be followed past it.
class MalformedMessageException : public zun::tools::IOException {
public:
    using IOException::IOException;
};

}  // namespace zun::network::client
