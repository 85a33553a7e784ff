#include "db2baru/model_input.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

#include "common/file_io.h"
#include "common/fixed_format.h"
#include "common/mod_errors.h"
#include "db2baru/terms.h"

namespace db2baru {
namespace {

constexpr int kFieldWidth = 10;
constexpr int kDegreeDecimals = 4;
constexpr int kValueDecimals = 3;
constexpr std::string_view kLabels[] = {"id",   "lon",      "lat",    "height", "snowDepth",
                                        "maxT", "averageT", "p24Sum", "defSwe", "defRho"};

void appendValue(std::string& line, double value) {
  line += common::fixedReal(value, kFieldWidth, kValueDecimals);
}

int writeFailed(const std::string& path, const std::string& temporary, int status) {
  ::unlink(temporary.c_str());
  const std::string cause = status > 0 ? std::strerror(status) : "short write";
  return common::fail(common::kOtherError, status,
                      "Model input file not written: " + path + " (" + cause + ")");
}

}  // namespace

std::string modelInputText(const StationData& stations) {
  std::string text;
  for (const std::string_view label : kLabels) text += common::rightAligned(label, kFieldWidth);
  text += '\n';
  for (std::size_t k = 0; k < stations.size(); ++k) {
    text += common::fixedInt(stations.data_stationNumbers[k], kFieldWidth);
    text += common::fixedReal(stations.data_lon[k], kFieldWidth, kDegreeDecimals);
    text += common::fixedReal(stations.data_lat[k], kFieldWidth, kDegreeDecimals);
    appendValue(text, stations.data_surfaceHeight[k]);
    appendValue(text, stations.data_snowDepth[k]);
    appendValue(text, stations.data_maxDayAirT[k]);
    appendValue(text, stations.data_averageAirT[k]);
    appendValue(text, stations.data_p24Sum[k]);
    appendValue(text, kMissingValue);  // given snow water equivalent
    appendValue(text, kMissingValue);  // given density
    text += '\n';
  }
  return text;
}

int writeModelInput(const std::string& path, const std::string& text) {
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
