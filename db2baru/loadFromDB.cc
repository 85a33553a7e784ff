#include "db2baru/loadFromDB.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/alloc.h"
#include "common/large_block.h"
#include "common/mod_errors.h"
#include "db2baru/daily_values.h"
#include "db2baru/mod_settings.h"
#include "db2baru/model_input.h"
#include "db2baru/stations.h"
#include "db2baru/terms.h"
#include "remdb/remdb.h"

namespace db2baru {
namespace {

using common::trimTrailingBlanks;

// Declaration words the loader reads (1-based as the server counts them).
constexpr int kWordFields = 17;
constexpr int kWordRecordsCalendar = 18;
constexpr int kWordRecordsField = 36;

// The shape of an observation file as its declaration gives it.
struct FileShape {
  std::string_view file;
  std::int32_t fieldsPerRecord = 0;
  std::int32_t records = 0;
};

// The calendar-date requests serve the database of this name (all four
// characters), the field requests every other.
bool calendarForm() { return dBName == "SHOT"; }

int openConnection() {
  if (dBPort != 0) remdb::remotdb.port = dBPort;
  std::int32_t status = 0;
  remdb::OpenRemHost(dBHost, status);
  std::cout << "OPEN Remote Host " << trimTrailingBlanks(dBHost) << " code = " << status << '\n';
  if (status != 0) return common::fail(common::kHostOpenError, status, dBHost);

  remdb::OpenRemDB(dBCode, dBName, 1, status);
  std::cout << "OPEN Remote DB " << trimTrailingBlanks(dBName) << " code = " << status << '\n';
  if (status != 0) return common::fail(common::kDbOpenError, status, dBName);
  return common::kNoError;
}

int readDeclaration(std::string_view file, FileShape& shape) {
  // Words the server does not send must read as 0, not as the previous
  // file's declaration.
  std::array<std::int32_t, remdb::kDeclarationWords> DBINFO{};
  std::int32_t status = 0;
  if (calendarForm()) {
    remdb::GetcRemDB(dBName, dBCode, file, DBINFO, status);
  } else {
    remdb::GetqRemDB(dBName, dBCode, file, DBINFO, status);
  }
  if (status != 0) return common::fail(common::kDbInfoError, status, dBName);

  shape.file = file;
  shape.fieldsPerRecord = DBINFO[kWordFields - 1];
  shape.records = DBINFO[(calendarForm() ? kWordRecordsCalendar : kWordRecordsField) - 1];
  // The loader reads fields up to kFieldsNeeded of every record; a file with
  // shorter records cannot be decoded.
  if (shape.fieldsPerRecord < kFieldsNeeded) {
    return common::fail(common::kOtherError, status,
                        std::string(file) + " declares " + std::to_string(shape.fieldsPerRecord) +
                            " fields per record, " + std::to_string(kFieldsNeeded) + " are needed");
  }
  return common::kNoError;
}

// Reads one term into obsData. Returns the number of values received, 0 when
// the read failed (the term then stays missing).
std::int32_t readTerm(const Term& term, const TermFile& termFile, std::span<float> obsData) {
  std::int32_t status = 0;
  std::int32_t received = 0;
  if (calendarForm()) {
    const std::int32_t date = term.year * 10000 + term.month * 100 + term.day;
    remdb::RdfcRemDB(dBName, dBCode, date, termFile.file, termFile.requestHour, obsData, status,
                     &received);
  } else {
    remdb::RdfqrRemDB(dBName, dBCode, termFile.file, term.year, term.month, term.day,
                      termFile.requestHour, 0, obsData, status, &received);
  }
  if (status != 0 || received < 0) return 0;
  return received;
}

int readTerms(const FileShape& main, const FileShape& intermediate, const StationIndex& index,
              Observations& obs) {
  const auto terms = termSchedule(year, month, day, hour);
  // One array for the terms in turn: sized anew for each, it keeps its memory,
  // so the pages of a term of megabytes are not mapped afresh for each term.
  common::LargeVector<float> obsData;
  for (int j = 0; j < kTermsCount; ++j) {
    const Term& term = terms[static_cast<std::size_t>(j)];
    const TermFile termFile = db2baru::termFile(term.hour);
    if (!termFile.valid) {
      // The status of the last operation stays as it is: this line has none.
      common::errorMsg = "Incorrect obs_hour parameter";
      return common::kOtherError;
    }
    const FileShape& shape = termFile.file == kMainFile ? main : intermediate;
    const long long size = static_cast<long long>(shape.fieldsPerRecord) * shape.records;
    if (int kind = common::allocateArray(obsData, size, "obsData")) return kind;
    const std::int32_t received = readTerm(term, termFile, obsData);
    const std::size_t stored = std::min(static_cast<std::size_t>(received), obsData.size());
    decodeTerm(std::span<const float>(obsData).first(stored), shape.fieldsPerRecord, j, index, obs);
  }
  return common::kNoError;
}

}  // namespace

int loadFromDB() {
  StationData stations;
  if (int kind = loadStations(std::string(trimTrailingBlanks(filename_stationsLonLat)),
                              stationsCount, stations)) {
    return kind;
  }
  if (int kind = openConnection()) return kind;

  FileShape main;
  FileShape intermediate;
  if (int kind = readDeclaration(kMainFile, main)) return kind;
  if (int kind = readDeclaration(kIntermediateFile, intermediate)) return kind;

  Observations obs;
  if (int kind = allocateObservations(stationsCount, obs)) return kind;
  const StationIndex index(stations.data_stationNumbers);
  if (int kind = readTerms(main, intermediate, index, obs)) return kind;

  computeDailyValues(obs, stations);

  // A failure to end the work does not keep the file from being written.
  std::int32_t status = 0;
  remdb::CloseRemHost(dBHost, status);

  return writeModelInput(std::string(trimTrailingBlanks(filename_baruIn)),
                         modelInputText(stations));
}

}  // namespace db2baru
