#include "db2baru/model_input.h"

#include <unistd.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "common/file_io.h"
#include "common/fixed_format.h"
#include "common/missing_value.h"
#include "common/mod_errors.h"
#include "db2baru/terms.h"

namespace db2baru {
namespace {

using common::kMissingValue;

constexpr int kFieldWidth = common::kTableFieldWidth;
constexpr int kDegreeDecimals = 4;
constexpr int kValueDecimals = 3;
constexpr std::string_view kLabels[] = {"id",   "lon",      "lat",    "height", "snowDepth",
                                        "maxT", "averageT", "p24Sum", "defSwe", "defRho"};

common::ErrorKind writeFailed(const std::string& path, const std::string& temporary, int status) {
  ::unlink(temporary.c_str());
  const std::string cause = status > 0 ? std::strerror(status) : "short write";
  const common::ErrorKind kind = common::fail(
      common::kOtherError, status, "Model input file not written: " + path + " (" + cause + ")");
  common::errorExplained = true;  // the line names the cause itself
  return kind;
}

// A daily value in its field, or the missing-value marker when the value
// would leave no blank before it: barucalc reads the file in free form, and a
// field of asterisks, or one that runs into the field before it, would make
// the whole file unreadable for every station.
void putDailyValue(char* field, double value) {
  common::putFixedReal(field, value, kFieldWidth, kValueDecimals);
  if (field[0] != ' ') common::putFixedReal(field, kMissingValue, kFieldWidth, kValueDecimals);
}

}  // namespace

common::LargeString modelInputText(const StationData& stations) {
  // Every line has the same length: each is laid out in place, and the text is made in one
  // piece of memory, on huge pages when it is large.
  constexpr std::size_t kFields = std::size(kLabels);
  constexpr std::size_t kLineLength = kFields * kFieldWidth + 1;
  common::LargeString text;
  text.reserve((stations.size() + 1) * kLineLength);
  for (const std::string_view label : kLabels) text += common::rightAligned(label, kFieldWidth);
  text += '\n';
  for (std::size_t k = 0; k < stations.size(); ++k) {
    const double values[] = {stations.data_surfaceHeight[k],
                             stations.data_snowDepth[k],
                             stations.data_maxDayAirT[k],
                             stations.data_averageAirT[k],
                             stations.data_p24Sum[k],
                             kMissingValue,   // given snow water equivalent
                             kMissingValue};  // given density
    char line[kLineLength];
    char* field = line;
    const auto next = [&field] { return std::exchange(field, field + kFieldWidth); };
    common::putFixedInt(next(), stations.data_stationNumbers[k], kFieldWidth);
    common::putFixedReal(next(), stations.data_lon[k], kFieldWidth, kDegreeDecimals);
    common::putFixedReal(next(), stations.data_lat[k], kFieldWidth, kDegreeDecimals);
    for (const double value : values) putDailyValue(next(), value);
    *field = '\n';
    text.append(line, kLineLength);
  }
  return text;
}

common::ErrorKind writeModelInput(const std::string& path, std::string_view text) {
  const std::string temporary = path + ".tmp";
  common::OutputFile file;
  if (const int status = file.open(temporary, common::WriteMode::kTruncate); status != 0) {
    return common::fail(common::kFileOpenError, status, path);
  }
  int status = file.write(text);
  if (status == 0) status = file.sync();
  // close() reports the first error of the file's life, so it is checked
  // even after a failure: the descriptor must go before the unlink.
  const int closed = file.close();
  if (status == 0) status = closed;
  if (status == 0) status = common::renameFile(temporary, path);
  if (status != 0) return writeFailed(path, temporary, status);
  // The new content is complete under either name; a failed sync of the
  // directory only leaves the rename less durable, so the run still succeeds.
  (void)common::syncDirectoryOf(path);
  return common::kNoError;
}

}  // namespace db2baru
