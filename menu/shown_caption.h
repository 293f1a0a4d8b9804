#pragma once

#include <string>

namespace menu {

// A caption as a row shows it: "&&" as one "&", and the single "&" that marks the access key
// dropped (a lone "&" at the end too). UTF-8 in and out.
std::string ShownCaption(const std::string& caption);

// The character that a single "&" marks as the access key (UTF-8), as it stands in the caption;
// empty when the caption marks none.
std::string AccessKeyOf(const std::string& caption);

} // namespace menu
