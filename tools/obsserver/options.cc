/*
 * Turns the command line into Options: where the data lie, the port, and the faults to play.
 * parseOptions walks the arguments as pairs of name and value and stops at the first bad one with
 * a reason. Values aimed at certain requests go through splitFault or parseSelector, both resting
 * on toInteger, and are appended to a list per kind of fault. Repeating such an option therefore
 * adds an entry, while repeating a single setting such as the port replaces it. wellBehaved later
 * strips the faults again.
 */
#include "tools/obsserver/options.h"

#include <charconv>
#include <string_view>

namespace obsserver {

// Separate from the name comparisons in parseOptions, so a new option has to be added in both
// places. The text appears after a command line error and inside helpText.
const char* const kUsage =
    "usage: obsserver --data DIR [--port N] [misbehaviour options]\n"
    "       obsserver --help | -h | --version\n"
    "  --pieces US            send every answer byte by byte, US microseconds apart\n"
    "  --start-answer TEXT    answer the start of work with TEXT (e.g. ' 12', 'abc', ' -3')\n"
    "  --echo T[/K]=TEXT      answer request type T with TEXT instead of its echo\n"
    "  --refuse T[/K]=C       answer the request of type T with return code C\n"
    "  --header T[/K]=TEXT    send TEXT instead of the header and block\n"
    "  --length T[/K]=L       announce a block of L bytes (code 0) and send none\n"
    "  --cut-block T[/K]=close|stall   send half the block, then close or fall silent\n"
    "  --bad-values T[/K]     file block whose values length contradicts its declaration\n"
    "  --lendef-past T[/K]    file block whose LenDef points past its end\n"
    "  --lenpole-past T[/K]   file block whose LenPole points past its end\n"
    "  --silent-at N          leave the N-th message of a connection unanswered, stay open\n"
    "  --close-at N           close the connection at the N-th message, unanswered\n"
    "  --declaration-words N  send declarations of N words (default 40)\n"
    "  --scale-word K         send word 31 = K and word 28 = 5 in every declaration\n"
    "  --extra-block T[/K]    after the block, send its header and block once more, unasked\n"
    "  --trickle T[/K]=US     send the block byte by byte, US microseconds apart\n"
    "  --claim-records T[/K]=N  the declaration of the request claims N records\n"
    "  --faulty-connections N misbehave on the first N connections only\n"
    "  --max-connections N    close every connection after the N-th unanswered\n"
    "T is a request type (1 open, 2/3 declaration, 4/7 file), K its occurrence on the\n"
    "connection (every one when omitted); messages are counted from 1 = start of work.\n";

std::string helpText() {
  // The first literal has to become a std::string, because two character pointers cannot be joined
  // with +.
  return std::string(
             "obsserver: a substitute observation database server for the tests and the demo.\n"
             "Listens on 127.0.0.1, prints \"port N\" once it listens, serves one connection\n"
             "after another from DIR/<DBNAME>/SYNOPMAK.txt and SYNOPDOP.txt, and stops on\n"
             "SIGTERM or SIGINT. Port 0 (the default) lets the kernel choose.\n\n") +
         kUsage +
         "\nExit status: 0 stopped by a signal; 1 cannot listen; 2 bad command line.\n\n"
         "See man obsserver(1) and the installed obsserver.md.\n";
}

namespace {

// Accepts a number only if it fills the whole text and fits T, so "4x", "+4" and an empty text are
// refused. With "4x" value has already become 4 when false is returned, so callers must not use it
// after a failure.
template <typename T>
bool toInteger(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// "4" leaves occurrence at 0, which matches every request of type 4, and "4/2" picks the second
// one. "4/0" is refused, so 0 keeps its one meaning.
bool parseSelector(std::string_view text, RequestSelector& selector) {
  const auto slash = text.find('/');
  if (!toInteger(text.substr(0, slash), selector.type)) return false;
  if (slash == std::string_view::npos) return true;
  return toInteger(text.substr(slash + 1), selector.occurrence) && selector.occurrence > 0;
}

// "T[/K]=VALUE": the selector and the text after the first '='.
bool splitFault(std::string_view text, RequestSelector& selector, std::string_view& value) {
  // Later equals signs stay in the value: "1=a=b" gives type 1 and the text "a=b". The value may
  // also be empty.
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  value = text.substr(equals + 1);
  return parseSelector(text.substr(0, equals), selector);
}

}  // namespace

// Settings are written as they are read, so after an error options may be partly filled.
std::string parseOptions(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Every option takes a value, and this is tested before the name is known: an unknown option
    // at the end is reported as missing its value.
    if (i + 1 >= args.size()) return "missing value after " + name;
    // The next argument is the value whatever it looks like, so "--scale-word -1" works.
    const std::string_view value = args[++i];
    const std::string bad = "bad value for " + name + ": " + std::string(value);
    // Fresh for each option, as parseSelector does not reset the occurrence when the text has no
    // slash.
    RequestSelector where;
    std::string_view rest;
    if (name == "--data") {
      options.dataDir = std::string(value);
    } else if (name == "--port") {
      if (!toInteger(value, options.port) || options.port < 0 || options.port > 65535) return bad;
    } else if (name == "--pieces") {
      // 0 is not the same as leaving the option out: the default of -1 turns sending byte by byte
      // off, 0 turns it on without a pause.
      if (!toInteger(value, options.pieceDelayUs) || options.pieceDelayUs < 0) return bad;
    } else if (name == "--start-answer") {
      options.startAnswer = std::string(value);
    } else if (name == "--echo" || name == "--header") {
      if (!splitFault(value, where, rest)) return bad;
      (name == "--echo" ? options.echoes : options.headers).push_back({where, std::string(rest)});
    } else if (name == "--refuse") {
      int code = 0;
      if (!splitFault(value, where, rest) || !toInteger(rest, code)) return bad;
      // Entries keep the order of the command line, and findFault returns the first match. With
      // 4=1 given before 4/2=3, the second request of type 4 still gets 1; the narrower selector
      // must come first.
      options.refusals.push_back({where, code});
    } else if (name == "--length") {
      std::int64_t length = 0;
      // No range is checked beyond 64 bits, so negative and huge lengths can be announced.
      if (!splitFault(value, where, rest) || !toInteger(rest, length)) return bad;
      options.lengths.push_back({where, length});
    } else if (name == "--cut-block") {
      // Only these two words pass, so whatever is not "close" below must be "stall".
      if (!splitFault(value, where, rest) || (rest != "close" && rest != "stall")) return bad;
      options.cuts.push_back({where, rest == "close" ? CutMode::kClose : CutMode::kStall});
    } else if (name == "--bad-values" || name == "--lendef-past" || name == "--lenpole-past") {
      if (!parseSelector(value, where)) return bad;
      // Has to be a reference: a plain auto would copy the list and the selector would be lost.
      auto& list = name == "--bad-values"    ? options.badValues
                   : name == "--lendef-past" ? options.lenDefPast
                                             : options.lenPolePast;
      list.push_back(where);
    } else if (name == "--extra-block") {
      if (!parseSelector(value, where)) return bad;
      options.extraBlocks.push_back(where);
    } else if (name == "--trickle") {
      int delayUs = 0;
      if (!splitFault(value, where, rest) || !toInteger(rest, delayUs) || delayUs < 0) return bad;
      options.trickles.push_back({where, delayUs});
    } else if (name == "--claim-records") {
      std::int64_t records = 0;
      if (!splitFault(value, where, rest) || !toInteger(rest, records) || records < 0 ||
          records > 999999999) {
        return bad;
      }
      options.claims.push_back({where, records});
    } else if (name == "--faulty-connections" || name == "--max-connections") {
      int count = 0;
      // 0 stands for no limit in Options, so it cannot be asked for here.
      if (!toInteger(value, count) || count < 1) return bad;
      (name == "--faulty-connections" ? options.faultyConnections : options.maxConnections) = count;
    } else if (name == "--silent-at" || name == "--close-at") {
      int number = 0;
      // Messages count from 1, which leaves 0 to mean that the fault is off.
      if (!toInteger(value, number) || number < 1) return bad;
      (name == "--silent-at" ? options.silentAt : options.closeAt) = number;
    } else if (name == "--declaration-words") {
      if (!toInteger(value, options.declarationWords) || options.declarationWords < 0 ||
          options.declarationWords > 1000) {
        return bad;
      }
    } else if (name == "--scale-word") {
      int word = 0;
      if (!toInteger(value, word)) return bad;
      options.scaleWord = word;
    } else {
      return "unknown option " + name;
    }
  }
  // Tested after the loop because the options may come in any order; an empty command line ends
  // here too.
  if (options.dataDir.empty()) return "--data DIR is required";
  return "";
}

// Starts from the defaults and copies just these two settings, so a new fault is dropped without a
// change here, but a new ordinary setting must be copied. maxConnections is dropped as well and
// has to be taken from the original options.
Options wellBehaved(const Options& options) {
  Options plain;
  plain.dataDir = options.dataDir;
  plain.port = options.port;
  return plain;
}

}  // namespace obsserver
