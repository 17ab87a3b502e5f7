#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

namespace zun::tools {

// An object that desktop tools can drag and drop: the data flavours it offers
// and the data handed over for one of them.
class DesktopTransferable {
public:
    virtual ~DesktopTransferable() = default;
    virtual std::vector<std::string> getTransferDataFlavors() const = 0;
    virtual bool isDataFlavorSupported(std::string_view flavor) const = 0;
    virtual std::any getTransferData(std::string_view flavor) = 0;
};

}  // namespace zun::tools
