#include "snowrun/table_fields.h"

#include <cstdlib>

#include "common/fixed_format.h"

namespace snowrun {

namespace {
constexpr int kLayersPerLine = 10;
}

bool tableField(const std::string& line, int k, double& value) {
  const auto width = static_cast<std::size_t>(common::kTableFieldWidth);
  const std::size_t from = static_cast<std::size_t>(k) * width;
  if (line.size() < from + width) return false;
  const std::string text = line.substr(from, width);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str();
}

int resultLinesPerRow(int layersCount) {
  return layersCount > kLayersPerLine ? 1 + (layersCount - 1) / kLayersPerLine : 1;
}

}  // namespace snowrun
