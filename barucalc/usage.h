// The text of "barucalc --help".
#pragma once

#include <string_view>

namespace barucalc {

std::string_view helpText();

}  // namespace barucalc
