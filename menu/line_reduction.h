#pragma once

namespace menu {

class TMenuItem;

// Hides leading, trailing and doubled separators among the children of `parent` (and shows a
// hidden one that ends a run before a shown entry). Writes only the Visible field of separators.
// Returns whether it changed any.
bool ReduceLines(TMenuItem& parent);

} // namespace menu
