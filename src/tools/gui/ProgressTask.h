#pragma once

namespace zun::tools::gui {

// A long task that reports its progress from 0 to 100.
class ProgressTask {
public:
    virtual ~ProgressTask() = default;
    virtual int getPercent() = 0;
};

}  // namespace zun::tools::gui
