// The settings reader on arbitrary text: it must answer 0 or a status, and a
// text it accepts is held at exactly its fixed width.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/namelist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int32_t count = 0, layers = 0, year = 0;
  std::string path, name, host;
  const common::NamelistItem items[] = {
      common::NamelistItem::integerItem("POINTSCOUNT", &count),
      common::NamelistItem::integerItem("SWERHOLAYERSCOUNT", &layers),
      common::NamelistItem::integerItem("YEAR", &year),
      common::NamelistItem::textItem("FILENAME_HISTORY", &path, 1024),
      common::NamelistItem::textItem("DBNAME", &name, 4),
      common::NamelistItem::textItem("DBHOST", &host, 15),
  };
  common::NamelistError where;
  const int status = common::readNamelist(text, "BARUCALC", items, &where);
  if (status > 0) std::abort();  // readers of text return 0 or a negative status
  if (status == 0) {
    // Texts are kept blank-padded at their width; a key left out stays empty.
    if (!path.empty() && path.size() != 1024) std::abort();
    if (!name.empty() && name.size() != 4) std::abort();
    if (!host.empty() && host.size() != 15) std::abort();
  }
  return 0;
}
