// The text of "meshfill --help".
#pragma once

#include <string_view>

namespace meshfill {

std::string_view helpText();

}  // namespace meshfill
