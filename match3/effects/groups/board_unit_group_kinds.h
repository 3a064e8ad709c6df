#pragma once
// Registers the group classes of the pot stand, street lamp, lamp, mailer,
// button, power-link, rainbow tube, hard blanket, cat, dog, cropper, magnet and ice crusher kinds with the group
// manager.

namespace Core {

void RegisterBoardUnitGroupKinds();

}  // namespace Core
