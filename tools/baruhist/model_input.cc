/*
 * Reads a text file of stations, one record per call, and keeps only the number and the
 * coordinates of each. open must succeed before next is called, since it consumes the header line
 * that would otherwise be read as a record. Both turn reader statuses into text through
 * statusText.
 */
#include "tools/baruhist/model_input.h"

#include <cstring>

#include "common/mod_errors.h"

namespace baruhist {
namespace {

// The named codes are the reader's own; any other positive status is taken as a system error
// number.
std::string statusText(int status) {
  switch (status) {
    case common::kEndOfFile:
      return "the file ends";
    case common::kBadNumber:
      return "a field is not a number";
    case common::kNotAnInteger:
      return "the station number is not an integer";
    case common::kOutOfRange:
      return "the station number does not fit 32 bits";
    default:
      return status > 0 ? std::strerror(status) : "unreadable";
  }
}

}  // namespace

std::string ModelInput::open(const std::string& path) {
  // Kept for the messages of next, which has no path of its own.
  path_ = path;
  const int status = file_.openRegular(path);  // a FIFO would hold the open
  if (status == common::kNotRegularFile) return path + ": not a regular file";
  if (status != 0) return path + ": cannot open: " + std::strerror(status);
  if (const int headerStatus = reader_.skipLine()) {
    return path + ": no header line: " + statusText(headerStatus);
  }
  return "";
}

ModelInput::Step ModelInput::next(StationRecord& record) {
  // These seven fields are read so that the whole record is consumed and checked, then dropped.
  double height, snowDepth, maxT, averageT, p24Sum, defSwe, defRho;
  const common::ListItem items[] = {
      common::ListItem::of(record.id),  common::ListItem::of(record.lon),
      common::ListItem::of(record.lat), common::ListItem::of(height),
      common::ListItem::of(snowDepth),  common::ListItem::of(maxT),
      common::ListItem::of(averageT),   common::ListItem::of(p24Sum),
      common::ListItem::of(defSwe),     common::ListItem::of(defRho),
  };
  // The items refer to the fields of record, so the caller should use record only after kRecord.
  const int status = reader_.readRecord(items);
  // The reader cannot tell trailing blank lines from a record cut short:
  // both end the records.
  if (status == common::kEndOfFile) return kEnd;
  if (status != 0) {
    problem_ = path_ + ": line " + std::to_string(reader_.lineNumber()) + ": " + statusText(status);
    return kProblem;
  }
  return kRecord;
}

}  // namespace baruhist
