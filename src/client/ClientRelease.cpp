#include "client/ClientRelease.h"

#include "client/GUIConstants.h"
#include "client/chat/ChatPanel.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/KWTextOutputArea.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Model.h"
#include "kestavel/TileIndex.h"
#include "kestavel/magic/MagicTypes.h"
#include "kestavel/particles/ParticleEffect.h"
#include "kestavel/threedee/Material.h"
#include "tools/Fatal.h"

namespace quilmar::client {

void ClientRelease::install() { zun::tools::Fatal::setReleaseHook(&ClientRelease::run); }

void ClientRelease::run() {
    // The holders first (objects free their own buffers), then the caches.
    // The resets that the tests use are the ones that unload each cache's
    // native images and surfaces; nothing draws after this.
    if (auto engine = zun::kestavel::Kestavel::getEngine()) engine->resetForTests();
    zun::kestavel::ItemType::resetForTests();
    zun::kestavel::magic::MagicTypes::resetForTests();
    zun::kestavel::Model::resetForTests();
    zun::kestavel::threedee::Material::resetTextureCacheForTests();
    zun::kestavel::particles::ParticleEffect::resetForTests();
    zun::kestavel::TileIndex::resetForTests();
    zun::gui::KWPointer::resetForTests();
    zun::gui::KWScrollBar::resetForTests();
    zun::gui::KWTextOutputArea::resetForTests();
    chat::ChatPanel::resetForTests();
    GUIConstants::resetForTests();
}

}  // namespace quilmar::client
