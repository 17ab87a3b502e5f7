#include "client/DefaultAction.h"

#include "kestavel/Item.h"
#include "kestavel/Torch.h"

namespace quilmar::client {

void DefaultAction::itemClicked(const std::shared_ptr<zun::kestavel::Item>&) {}

void DefaultAction::handleTorch(const std::shared_ptr<zun::kestavel::Torch>&) {}

void DefaultAction::eat(const std::shared_ptr<zun::kestavel::Item>&) {}

}  // namespace quilmar::client
