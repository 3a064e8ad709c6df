#pragma once
// The group classes of the board cover, chain, field, palette, curtain and flyer kinds.

namespace Core {

void RegisterBoardGroupKinds();

}  // namespace Core
