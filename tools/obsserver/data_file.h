// One observation file of a database as the server keeps it on disk:
// DIR/<DBNAME>/<FILE>.txt, a plain text file (see README.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace obsserver {

struct Term {
  std::int32_t date = 0;  // YYYYMMDD
  std::int32_t hour = 0;  // the hour the client requests it with
  std::int32_t records = 0;
  std::vector<std::int64_t> values;  // as sent: multiplied by 10^scale, record after record
};

struct DataFile {
  std::int32_t fields = 0;
  std::int32_t scale = 0;
  std::vector<Term> terms;

  std::int32_t maxRecords() const;
  const Term* find(std::int32_t date, std::int32_t hour) const;
};

// Reads a data file. Returns an empty string, or "path:line: reason".
std::string loadDataFile(const std::string& path, DataFile& file);

// Keeps each parsed data file until it changes on disk (size or modification
// time): a loader run asks for the same file eleven times, and a season's file
// is large enough for parsing to dominate the answers.
class DataCache {
 public:
  // The parsed file at path; nullptr with error set when it cannot be read.
  const DataFile* get(const std::string& path, std::string& error);

 private:
  struct Entry {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    DataFile file;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace obsserver
