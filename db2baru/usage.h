// The text of "db2baru --help".
#pragma once

#include <string_view>

namespace db2baru {

std::string_view helpText();

}  // namespace db2baru
