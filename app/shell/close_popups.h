#pragma once

namespace app {

// Closes every open popup (the open menus, innermost first).
void closePopups();

} // namespace app
