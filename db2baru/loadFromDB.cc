#include "db2baru/loadFromDB.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/alloc.h"
#include "common/file_io.h"
#include "common/fixed_format.h"
#include "common/large_block.h"
#include "common/mod_errors.h"
#include "db2baru/connection.h"
#include "db2baru/daily_values.h"
#include "db2baru/mod_settings.h"
#include "db2baru/model_input.h"
#include "db2baru/stations.h"
#include "db2baru/terms.h"
#include "remdb/protocol.h"
#include "remdb/remdb.h"

namespace db2baru {
namespace {

using common::trimTrailingBlanks;

// The shape of an observation file as its declaration gives it.
struct FileShape {
  std::string_view file;
  std::int32_t fieldsPerRecord = 0;
  std::int32_t records = 0;
};

// The calendar-date requests serve the database of this name (all four
// characters), the field requests every other.
bool calendarForm() { return dBName == "SHOT"; }

common::ErrorKind readDeclaration(std::string_view file, FileShape& shape) {
  // Words the server does not send must read as 0, not as the previous
  // file's declaration.
  std::array<std::int32_t, remdb::kDeclarationWords> DBINFO{};
  std::int32_t status = 0;
  // Bytes left over from the answer before would be taken as this answer.
  if (!remdb::connectionInStep()) {
    status = remdb::kSocketFailed;
  } else if (calendarForm()) {
    remdb::GetcRemDB(dBName, dBCode, file, DBINFO, status);
  } else {
    remdb::GetqRemDB(dBName, dBCode, file, DBINFO, status);
  }
  if (status != 0) return common::fail(common::kDbInfoError, status, dBName);

  shape.file = file;
  shape.fieldsPerRecord = DBINFO[remdb::kWordFields - 1];
  shape.records = DBINFO[(calendarForm() ? remdb::kWordRecords : remdb::kWordFieldRecords) - 1];
  // The loader reads fields up to kFieldsNeeded of every record; a file with
  // shorter records cannot be decoded.
  if (shape.fieldsPerRecord < kFieldsNeeded) {
    return common::fail(common::kOtherError, status,
                        std::string(file) + " declares " + std::to_string(shape.fieldsPerRecord) +
                            " fields per record, " + std::to_string(kFieldsNeeded) + " are needed");
  }
  return common::kNoError;
}

// Reads one term into obsData, sized for the values the server actually sent
// (its declarations only bound them). Returns the client's status; kind is
// set when obsData cannot be allocated.
std::int32_t readTerm(const Term& term, const TermFile& termFile, const FileShape& shape,
                      common::LargeVector<float>& obsData, common::ErrorKind& kind) {
  const std::int64_t maxValues = static_cast<std::int64_t>(shape.fieldsPerRecord) * shape.records;
  const remdb::ValuesRoom room = [&obsData, &kind](std::size_t count) -> std::span<float> {
    kind = common::allocateArray(obsData, static_cast<long long>(count), "obsData");
    if (kind != common::kNoError) return {};
    return obsData;
  };
  std::int32_t status = 0;
  if (calendarForm()) {
    const std::int32_t date = term.year * 10000 + term.month * 100 + term.day;
    remdb::RdfcRemDB(dBName, dBCode, date, termFile.file, termFile.requestHour, maxValues, room,
                     status);
  } else {
    remdb::RdfqrRemDB(dBName, dBCode, termFile.file, term.year, term.month, term.day,
                      termFile.requestHour, 0, maxValues, room, status);
  }
  return status;
}

void warnTermNotRead(const Term& term, std::int32_t status) {
  using common::zeroPaddedInt;
  std::cout << "WARNING: term " << zeroPaddedInt(term.year, 4) << '-'
            << zeroPaddedInt(term.month, 2) << '-' << zeroPaddedInt(term.day, 2) << ' '
            << zeroPaddedInt(term.hour, 2) << " not read, code = " << status << '\n';
}

// Reads the nine terms; termsRead counts those whose reports were decoded.
common::ErrorKind readTerms(const FileShape& main, const FileShape& intermediate,
                            const StationIndex& index, Observations& obs, int& termsRead) {
  const auto terms = termSchedule(year, month, day, hour);
  // One array for the terms in turn: sized anew for each, it keeps its memory,
  // so the pages of a term of megabytes are not mapped afresh for each term.
  common::LargeVector<float> obsData;
  termsRead = 0;
  for (int j = 0; j < kTermsCount; ++j) {
    const Term& term = terms[static_cast<std::size_t>(j)];
    const TermFile termFile = db2baru::termFile(term.hour);
    if (!termFile.valid) {
      // The status of the last operation stays as it is: this line has none,
      // and says all there is to say.
      common::errorMsg = "Incorrect obs_hour parameter";
      common::errorDetail.clear();
      common::errorExplained = true;
      return common::kOtherError;
    }
    const FileShape& shape = termFile.file == kMainFile ? main : intermediate;
    keepConnectionForTerm();
    common::ErrorKind kind = common::kNoError;
    const std::int32_t status = readTerm(term, termFile, shape, obsData, kind);
    if (kind != common::kNoError) return kind;
    if (status != 0) {
      // No failure: the term stays missing for every station.
      warnTermNotRead(term, status);
      continue;
    }
    decodeTerm(obsData, shape.fieldsPerRecord, j, index, obs);
    ++termsRead;
  }
  return common::kNoError;
}

// The model input file must not replace the stations it is made from: the
// next run would find its stations file gone. Its temporary file neither.
common::ErrorKind refuseStationsAsOutput(const std::string& stationsPath,
                                         const std::string& outputPath) {
  for (const std::string& written : {outputPath, outputPath + ".tmp"}) {
    if (common::sameFile(stationsPath, written)) {
      std::cerr << "db2baru: the model input file " << written
                << " is the same file as the stations file " << stationsPath
                << "; nothing was written\n";
      const common::ErrorKind kind =
          common::fail(common::kFileOpenError, common::kSameFile, written);
      common::errorExplained = true;
      return kind;
    }
  }
  return common::kNoError;
}

}  // namespace

common::ErrorKind loadFromDB() {
  const std::string stationsPath(trimTrailingBlanks(filename_stationsLonLat));
  const std::string outputPath(trimTrailingBlanks(filename_baruIn));
  if (common::ErrorKind kind = refuseStationsAsOutput(stationsPath, outputPath)) return kind;

  StationData stations;
  if (common::ErrorKind kind = loadStations(stationsPath, stationsCount, stations)) return kind;
  remdb::remotdb.printLevel = dBPrintLevel;
  if (common::ErrorKind kind = openConnection()) return kind;

  FileShape main;
  FileShape intermediate;
  if (common::ErrorKind kind = readDeclaration(kMainFile, main)) return kind;
  if (common::ErrorKind kind = readDeclaration(kIntermediateFile, intermediate)) return kind;

  Observations obs;
  if (common::ErrorKind kind = allocateObservations(stationsCount, obs)) return kind;
  const StationIndex index(stations.data_stationNumbers);
  int termsRead = 0;
  if (common::ErrorKind kind = readTerms(main, intermediate, index, obs, termsRead)) return kind;

  computeDailyValues(obs, stations);

  // A failure to end the work does not keep the file from being written.
  std::int32_t status = 0;
  remdb::CloseRemHost(dBHost, status);

  // A day without a single report would be written as a day without snow,
  // temperatures or precipitation at every station: the old file is kept.
  if (termsRead == 0) {
    // Each term's warning has named its status already.
    common::errorMsg = "No term could be read: the model input file is not written";
    common::errorDetail.clear();
    common::errorExplained = true;
    return kNoTermRead;
  }
  return writeModelInput(outputPath, modelInputText(stations));
}

}  // namespace db2baru
