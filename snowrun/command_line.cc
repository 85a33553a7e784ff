/*
 * Holds the help text and turns the arguments into a CommandLine. The parser walks the arguments
 * once, taking options before or after the command, then maps the command word to its enumerator
 * and checks which options go with it. An empty string means success; any other result is the
 * error text, and the CommandLine may by then be partly filled.
 */
#include "snowrun/command_line.h"

namespace snowrun {

// The raw string is shown as it stands, line breaks and indentation included. Its command words
// and options must be kept in step with parseCommandLine by hand.
const char* helpText() {
  return R"(Usage: snowrun [--settings FILE] COMMAND
Runs the snow-cover cycle, db2baru then barucalc, one observation term (every three
hours) after another, in the working folder the settings file names, and keeps the
season's history safe from kills, repeated and skipped terms and changed station lists.

Commands:
  term YYYYMMDDHH [--accept-outage]
                  run that term; it must be the one right after the last completed term
  catchup [--until YYYYMMDDHH] [--accept-outage]
                  run every term after the last completed one, in order, up to the given
                  term or the last one due by the clock; stops at the first that fails
                  (cron runs this every three hours)
  rerun YYYYMMDDHH [--accept-outage]
                  run a completed term and every later completed term again, from the
                  history saved before it
  products YYYYMMDDHH
                  write the gridded products of a completed term (again); term, catchup
                  and rerun write those of the last term they complete, when the settings
                  give PRODUCTREGION, PRODUCTSPACING and PRODUCTEPS
  status          the last completed term, the terms due, a held lock, a history ".tmp"
                  left behind, the last summaries
  --accept-outage compute a term with too few reports all the same

Options:
  --settings FILE the settings file (default ./snowrun.nl, namelist group &SNOWRUN)
  -h, --help      this text
  --version       the version

Exit status:
  0  done: every term asked for is completed, or none was due
  1  a file of the working folder could not be written (a full disk?)
  2  bad command line, settings file or stations file
  3  another runner holds the lock (its pid is named); nothing was done
  4  term refused: not the one right after the last completed term
  5  the stations file differs from the list the history belongs to (baruhist remap)
  6  db2baru or barucalc failed (named with its exit status and its log)
  7  outage: too few stations reported; the term is held, not completed
  8  the history needs the operator (a ".tmp" history left behind, a damaged state file)
  9  the terms are completed, but the last one's products could not be written (meshfill
     named with its exit status and its log; snowrun products YYYYMMDDHH writes them again)

The operations guide (docs/operations.md) has the settings, the cron line and the runbook.
)";
}

// Expects args without the program name, since the first word that is no option becomes the
// command. Fields that no argument sets keep what they held on entry, so defaults come from the
// caller.
std::string parseCommandLine(std::span<const std::string> args, CommandLine& line) {
  std::optional<std::string> command;
  bool untilGiven = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    // Advances k past the value so that the loop does not meet it again. The value is not
    // examined: after "--settings", even "--until" is taken as the file name.
    auto value = [&](std::string& out) {
      if (k + 1 >= args.size()) return false;
      out = args[++k];
      return true;
    };
    if (arg == "--settings") {
      if (!value(line.settingsPath)) return "--settings needs a file";
    } else if (arg == "--accept-outage") {
      line.acceptOutage = true;
    } else if (arg == "--until") {
      std::string text;
      if (!value(text)) return "--until needs a term YYYYMMDDHH";
      line.term = parseTerm(text);
      if (!line.term)
        return "--until: '" + text + "' is not a term YYYYMMDDHH (hour 00, 03, ..., 21)";
      // Needed because a later command can overwrite line.term: in "--until 2013011406 term
      // 2013011409" the second term wins, and only this flag still shows that the option was
      // misplaced.
      untilGiven = true;
    } else if (!command) {
      // A mistyped option lands here too when no command came before it; with nothing further on
      // the line it ends as an unknown command.
      command = arg;
      // The term must follow directly: in "term --accept-outage 2013011406" the option is taken
      // for the term and refused.
      if (arg == "term" || arg == "rerun" || arg == "products") {
        std::string text;
        if (!value(text)) return arg + " needs a term YYYYMMDDHH";
        line.term = parseTerm(text);
        if (!line.term) return "'" + text + "' is not a term YYYYMMDDHH (hour 00, 03, ..., 21)";
      }
    } else {
      return "unexpected argument '" + arg + "'";
    }
  }
  if (!command) return "no command (term, catchup, rerun, products or status)";
  if (*command == "term") {
    line.command = Command::kTerm;
  } else if (*command == "rerun") {
    line.command = Command::kRerun;
  } else if (*command == "catchup") {
    line.command = Command::kCatchup;
  } else if (*command == "products") {
    line.command = Command::kProducts;
  } else if (*command == "status") {
    line.command = Command::kStatus;
  } else {
    return "unknown command '" + *command + "'";
  }
  // Checked only after the loop, because an option may stand before the command it has to fit.
  if (untilGiven && line.command != Command::kCatchup) return "--until belongs to catchup";
  if (line.acceptOutage &&
      (line.command == Command::kStatus || line.command == Command::kProducts)) {
    // The std::string makes + join text; two character pointers cannot be added.
    return std::string("--accept-outage does not go with ") +
           (line.command == Command::kStatus ? "status" : "products");
  }
  return "";
}

}  // namespace snowrun
