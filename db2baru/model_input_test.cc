#include "db2baru/model_input.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "common/file_io.h"
#include "common/list_reader.h"
#include "common/mod_errors.h"
#include "common/testing/test_support.h"

namespace db2baru {
namespace {

using common::testing::fileExists;
using common::testing::readFile;
using common::testing::TempDir;
using common::testing::writeFile;

StationData sample() {
  StationData s;
  s.data_stationNumbers = {27612, 26063, -5};
  s.data_lon = {37.62, -30.30126, 180};
  s.data_lat = {55.75, 59.97, -90};
  s.data_surfaceHeight = {150, -9999, -10000};
  s.data_snowDepth = {12, 0, 0};
  s.data_maxDayAirT = {-0.5, 0.0, 1234567.5};
  s.data_averageAirT = {-4.4, -9999, 1.0 / 3};
  s.data_p24Sum = {2.0, 0, 0.0005};
  return s;
}

// clang-format off
constexpr const char* kSampleText =
    "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum    defSwe    defRho\n"
    "     27612   37.6200   55.7500   150.000    12.000    -0.500    -4.400     2.000 -9999.000 -9999.000\n"
    "     26063  -30.3013   59.9700 -9999.000     0.000     0.000 -9999.000     0.000 -9999.000 -9999.000\n"
    "        -5  180.0000  -90.0000 -9999.000     0.000 -9999.000     0.333     0.001 -9999.000 -9999.000\n";
// clang-format on

TEST(ModelInput, FixedLayout) {
  EXPECT_EQ(modelInputText(sample()), kSampleText);
  EXPECT_EQ(modelInputText(StationData{}),
            "        id       lon       lat    height snowDepth      maxT  averageT    p24Sum"
            "    defSwe    defRho\n");
}

// A daily value that would leave no blank before it (asterisks, or digits
// that run into the field before) is written as missing, so one absurd
// report cannot make the file unreadable for every station.
TEST(ModelInput, DailyValuesThatDoNotFitAreMissing) {
  const struct {
    double value;
    const char* field;
  } kCases[] = {
      {99999999, " -9999.000"},    // a sentinel for a missing height: asterisks
      {9999999, " -9999.000"},     // and for a missing depth
      {-10000, " -9999.000"},      // would run into the field before
      {99999.9996, " -9999.000"},  // rounds to 100000.000
      {99999.999, " 99999.999"},   // the largest value that fits
      {-9999.999, " -9999.999"},   // the smallest
      {0.0004, "     0.000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    StationData s;
    s.data_stationNumbers = {1};
    s.data_lon = {0};
    s.data_lat = {0};
    s.data_surfaceHeight = {c.value};
    s.data_snowDepth = {c.value};
    s.data_maxDayAirT = {c.value};
    s.data_averageAirT = {c.value};
    s.data_p24Sum = {c.value};
    const std::string line(modelInputText(s).substr(101, 100));
    for (int field = 3; field < 8; ++field) {
      EXPECT_EQ(line.substr(static_cast<std::size_t>(field) * 10, 10), c.field) << field;
    }
  }
}

// What the loader writes, the model's free-form reader reads back: one
// integer and nine values per station, after the header line; the values that
// do not fit their fields as missing.
TEST(ModelInput, ReadBackInFreeForm) {
  StationData s = sample();
  TempDir dir;
  const std::string path = dir.file("baru.in");
  ASSERT_EQ(writeModelInput(path, modelInputText(s)), 0);
  s.data_surfaceHeight[2] = -9999;
  s.data_maxDayAirT[2] = -9999;

  common::InputFile file;
  ASSERT_EQ(file.open(path), 0);
  common::ListReader reader(file);
  ASSERT_EQ(reader.skipLine(), 0);
  for (std::size_t k = 0; k < s.size(); ++k) {
    std::int32_t number = 0;
    double v[9];
    const common::ListItem items[] = {common::ListItem::of(number), common::ListItem::of(v[0]),
                                      common::ListItem::of(v[1]),   common::ListItem::of(v[2]),
                                      common::ListItem::of(v[3]),   common::ListItem::of(v[4]),
                                      common::ListItem::of(v[5]),   common::ListItem::of(v[6]),
                                      common::ListItem::of(v[7]),   common::ListItem::of(v[8])};
    ASSERT_EQ(reader.readRecord(items), 0) << k;
    EXPECT_EQ(number, s.data_stationNumbers[k]);
    EXPECT_NEAR(v[0], s.data_lon[k], 5e-5);
    EXPECT_NEAR(v[1], s.data_lat[k], 5e-5);
    const double rest[] = {s.data_surfaceHeight[k],
                           s.data_snowDepth[k],
                           s.data_maxDayAirT[k],
                           s.data_averageAirT[k],
                           s.data_p24Sum[k],
                           -9999,
                           -9999};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(v[2 + i], rest[i], 5e-4) << k << " " << i;
  }
}

TEST(ModelInput, ReplacesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.file("baru.in");
  writeFile(path, std::string(5000, 'x'));
  ASSERT_EQ(writeModelInput(path, kSampleText), 0);
  EXPECT_EQ(readFile(path), kSampleText);
  EXPECT_FALSE(fileExists(path + ".tmp"));
}

TEST(ModelInput, UncreatableFileIsKind2WithThePath) {
  TempDir dir;
  const std::string path = dir.file("no-such-directory/baru.in");
  EXPECT_EQ(writeModelInput(path, kSampleText), common::kFileOpenError);
  EXPECT_EQ(common::errorMsg, path);
  EXPECT_EQ(common::errorCode, ENOENT);
}

// A file size limit makes the write fail part way, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST(ModelInput, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("baru.in");
  writeFile(path, "old content\n");
  int kind = 0;
  {
    FileSizeLimit limit(150);
    kind = writeModelInput(path, kSampleText);
  }
  EXPECT_EQ(kind, common::kOtherError);
  EXPECT_EQ(common::errorInfoLine(kind), "Error. Msg: Model input file not written: " + path +
                                             " (" + std::strerror(EFBIG) + ")");
  EXPECT_EQ(common::errorDetailLine(kind), "") << "the line names the cause already";
  EXPECT_EQ(readFile(path), "old content\n");
  EXPECT_FALSE(fileExists(path + ".tmp"));
}

TEST(ModelInput, FailedRenameKeepsTheOldFile) {
  TempDir dir;
  // The target is a non-empty directory: the temporary file is written, but
  // cannot take its place.
  const std::string path = dir.file("baru.in");
  std::filesystem::create_directory(path);
  writeFile(path + "/keep", "x");
  EXPECT_EQ(writeModelInput(path, kSampleText), common::kOtherError);
  EXPECT_NE(common::errorMsg.find(path), std::string::npos);
  EXPECT_EQ(readFile(path + "/keep"), "x");
  EXPECT_FALSE(fileExists(path + ".tmp"));
}

}  // namespace
}  // namespace db2baru
