// baruhist show: one line per entry, or the cells of one station.
#include <optional>

#include "common/fixed_format.h"
#include "tools/baruhist/commands.h"
#include "tools/baruhist/history_scan.h"
#include "tools/baruhist/model_input.h"
#include "tools/baruhist/profile_summary.h"

namespace baruhist {
namespace {

using common::fixedInt;
using common::fixedReal;
using common::rightAligned;

// The columns line up with the result file's (10 characters, the same
// decimals), so the two can be read side by side.
class ShowWriter {
 public:
  // Keeps references to both arguments, so they must outlive the writer.
  ShowWriter(const Options& options, std::ostream& out) : options_(options), out_(out) {}

  // station is empty when no model input was given and also when its records ran out before the
  // entries did.
  void write(const HistoryEntry& entry, const std::optional<StationRecord>& station) {
    if (options_.profile) {
      writeProfile(entry, station);
    } else {
      writeSummary(entry, station);
    }
  }

 private:
  // Decides on the columns by the option, not by whether this entry has a station, so all rows of
  // a table have the same number of fields.
  bool withInput() const { return !options_.inputPath.empty(); }

  void writeSummary(const HistoryEntry& entry, const std::optional<StationRecord>& station) {
    const ProfileSummary summary = summarizeProfile(entry.profile);
    // The header waits for the first entry that is shown, so a station that is not found leaves
    // the output empty.
    if (!headerDone_) {
      headerDone_ = true;
      if (options_.csv) {
        out_ << (withInput() ? "entry,id,lon,lat,depth,swe,rho,cold\n"
                             : "entry,depth,swe,rho,cold\n");
      } else {
        out_ << rightAligned("entry", 10);
        if (withInput())
          out_ << rightAligned("id", 10) << rightAligned("lon", 10) << rightAligned("lat", 10);
        out_ << rightAligned("depth", 10) << rightAligned("swe", 10) << rightAligned("rho", 10)
             << rightAligned("cold", 10) << '\n';
      }
    }
    if (options_.csv) {
      out_ << entry.index;
      if (withInput()) out_ << ',' << stationCsv(station);
      out_ << ',' << entry.storedDepth << ',' << exactReal(summary.swe) << ','
           << exactReal(summary.rho) << ',' << exactReal(summary.coldShare) << '\n';
      return;
    }
    out_ << fixedInt(entry.index, 10);
    if (withInput()) out_ << stationColumns(station);
    out_ << fixedInt(entry.storedDepth, 10) << fixedReal(summary.swe, 10, 3)
         << fixedReal(summary.rho, 10, 3) << fixedReal(summary.coldShare, 10, 3) << '\n';
  }

  // CSV gives one line per cell under a single header, so an entry without cells adds no line of
  // its own. The text form gives each entry a heading and its own table.
  void writeProfile(const HistoryEntry& entry, const std::optional<StationRecord>& station) {
    if (options_.csv) {
      if (!headerDone_)
        out_ << (withInput() ? "entry,id,cell,density,mode\n" : "entry,cell,density,mode\n");
      headerDone_ = true;
      for (std::int64_t cell = 1; cell <= entry.cells(); ++cell) {
        out_ << entry.index << ',';
        // Without a station the id stays empty but its comma remains: cell 1 of entry 5 reads
        // 5,,1,120,1 for density 120 and mode 1.
        if (withInput()) out_ << (station ? std::to_string(station->id) : "") << ',';
        out_ << cell << ',' << exactReal(entry.density(cell)) << ',' << exactReal(entry.mode(cell))
             << '\n';
      }
      return;
    }
    const ProfileSummary summary = summarizeProfile(entry.profile);
    out_ << "entry " << entry.index;
    if (station) {
      out_ << ", station " << station->id << " (lon " << plainReal(station->lon, 4) << ", lat "
           << plainReal(station->lat, 4) << ')';
    }
    // Two cells with densities 120 and 250, the first one cold, give depth 2 cm, swe 3.700 mm, rho
    // 185.000 kg/m3, cold 0.500.
    out_ << ": depth " << entry.storedDepth << " cm, swe " << plainReal(summary.swe, 3)
         << " mm, rho " << plainReal(summary.rho, 3) << " kg/m3, cold "
         << plainReal(summary.coldShare, 3) << '\n';
    if (entry.cells() == 0) return;
    out_ << rightAligned("cell", 10) << rightAligned("density", 10) << rightAligned("mode", 10)
         << '\n';
    for (std::int64_t cell = 1; cell <= entry.cells(); ++cell) {
      out_ << fixedInt(cell, 10) << fixedReal(entry.density(cell), 10, 3)
           << fixedReal(entry.mode(cell), 10, 1) << '\n';
    }
  }

  static std::string stationColumns(const std::optional<StationRecord>& station) {
    // Three dashes of full width keep the depth and the columns after it in place.
    if (!station) return rightAligned("-", 10) + rightAligned("-", 10) + rightAligned("-", 10);
    return fixedInt(station->id, 10) + fixedReal(station->lon, 10, 4) +
           fixedReal(station->lat, 10, 4);
  }

  static std::string stationCsv(const std::optional<StationRecord>& station) {
    // Two commas stand for three empty fields. With the commas the caller adds, entry 7 with depth
    // 0 starts 7,,,,0.
    if (!station) return ",,";
    return std::to_string(station->id) + ',' + exactReal(station->lon) + ',' +
           exactReal(station->lat);
  }

  const Options& options_;
  std::ostream& out_;
  bool headerDone_ = false;
};

}  // namespace

// Entries are written as they are read, so lines already on out stay there when a later entry or
// record turns out to be bad; the exit status tells that the answer is incomplete.
int runShow(const Options& options, std::ostream& out, std::ostream& err) {
  HistoryScanner history;
  if (std::string problem = history.open(options.files[0]); !problem.empty()) {
    err << "baruhist: " << problem << '\n';
    return kExitTrouble;
  }
  ModelInput input;
  // True while the model input may still have a record; once it turns false the input is not read
  // again.
  bool inputLeft = !options.inputPath.empty();
  if (inputLeft) {
    if (std::string problem = input.open(options.inputPath); !problem.empty()) {
      err << "baruhist: " << problem << '\n';
      return kExitTrouble;
    }
  }

  ShowWriter writer(options, out);
  HistoryEntry entry;
  std::int64_t shown = 0;
  for (;;) {
    const HistoryScanner::Step step = history.next(entry);
    // The history decides the length: records left over in the model input are neither read nor
    // reported.
    if (step == HistoryScanner::kEnd) break;
    if (step == HistoryScanner::kProblem) {
      err << "baruhist: " << problemLine(history.path(), history.problem()) << '\n';
      return kExitTrouble;
    }
    // Entries pair with records by position; entries past the last record
    // are shown without a station.
    std::optional<StationRecord> station;
    // A record is taken for each entry before the filter below. Skipping this for entries that are
    // not shown would pair the later ones with the wrong stations.
    if (inputLeft) {
      StationRecord record;
      const ModelInput::Step read = input.next(record);
      if (read == ModelInput::kProblem) {
        err << "baruhist: " << input.problem() << '\n';
        return kExitTrouble;
      }
      inputLeft = read == ModelInput::kRecord;
      if (inputLeft) station = record;
    }
    // The walk goes on after a match, so a number that occurs in several records shows each of
    // their entries, and damage further on still fails the run.
    if (options.station) {
      // With a model input, N is the station number; without, the entry's position.
      const bool picked = options.inputPath.empty() ? entry.index == *options.station
                                                    : station && station->id == *options.station;
      if (!picked) continue;
    }
    writer.write(entry, station);
    ++shown;
  }

  // Only a request for a station can come up empty; a history without entries, shown whole, is a
  // success with no output.
  if (options.station && shown == 0) {
    if (options.inputPath.empty()) {
      // The loop ended at kEnd, so entriesRead() is the full number of entries in the file.
      err << "baruhist: " << options.files[0] << " has no entry " << *options.station
          << " (it holds " << history.entriesRead() << ")\n";
    } else {
      // A station whose record lies past the last entry also ends here, which is why the message
      // speaks of records that pair.
      err << "baruhist: no station " << *options.station << " among the records of "
          << options.inputPath << " that pair with entries of " << options.files[0] << '\n';
    }
    return kExitTrouble;
  }
  return kExitOk;
}

}  // namespace baruhist
