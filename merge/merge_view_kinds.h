#pragma once
// The merge views as content kinds: the cell, piece and reward box views, the
// corner badges and the requirement bubble can be listed in a template's
// object tree, their parts named by node path ("Ani/icon").

namespace merge {

void RegisterMergeViewKinds();

}  // namespace merge
