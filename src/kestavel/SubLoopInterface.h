#pragma once

namespace zun::kestavel {

// Work the application runs once per game-loop iteration.
class SubLoopInterface {
public:
    virtual ~SubLoopInterface() = default;
    virtual void action() = 0;
};

}  // namespace zun::kestavel
