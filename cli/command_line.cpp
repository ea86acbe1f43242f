#include "cli/command_line.h"

#include <getopt.h>

#include <array>
#include <optional>
#include <string_view>

#include "cli/text_encoding.h"
#include "cli/user_source.h"
#include "platform/build_info.h"
#include "platform/cp437.h"
#include "userfile/user_search.h"

namespace vx::cli {

namespace {

// Which option groups a command takes.
enum OptionGroup : unsigned {
  kFilters = 1,     // --all, --level, --called-since, --called-before, --name
  kOrder = 2,       // --sort, --desc, --last-first
  kText = 4,        // --cp437, --utf8
  kStats = 8,       // --chart, --json, --svg
  kJsonLines = 16,  // --json
  kPrinter = 32,    // --printer
  // --sections, --top, --title, --exclude, --exclude-file, --ansi, --html,
  // --chart, --template
  kBulletin = 64,
};

struct CommandInfo {
  std::string_view name;
  Command command;
  unsigned groups;
  std::string_view synopsis;       // after "vxutil NAME"
  std::string_view summary;        // one line for the program's help
  std::string_view details;        // the command's own help, before the options
  std::string_view examples = {};  // lines of the command's own help and the program's, last
};

constexpr std::array<CommandInfo, 11> kCommands = {{
    {"export", Command::Export, kFilters, "[OPTIONS]",
     "the delimited file's lines, exactly as vx writes VX_DEL.TXT",
     "Writes one line of 24 double-quoted, comma-separated items per listable user,\n"
     "in record order, CR LF ended: exactly the bytes of vx's VX_DEL.TXT for the\n"
     "same file. Nothing inside an item is escaped; the password's item is always\n"
     "empty. On a terminal every byte of data shows as vx's screen shows it.\n"},
    {"csv", Command::Csv, kFilters | kText, "[OPTIONS]",
     "RFC 4180 CSV in UTF-8 with a header row and the record number",
     "Writes a header row, then one row per listable user in record order: the\n"
     "record number, the export's 24 items, then LastCallText and\n"
     "SubscriptionDateText, the two dates as stored; CR LF ended. Numbers are plain\n"
     "decimal, Margin at most 72 as the export shows it. LastCall and\n"
     "SubscriptionDate are ISO 8601 days (\"1994-01-14\"), LastCall with its time\n"
     "(\"1994-01-14 13:05\") when the record holds a real one, empty where it holds\n"
     "no real day (a two-digit year of 80-99 is 19YY, below 80 20YY). Texts are\n"
     "without trailing blanks and NULs, in UTF-8 as the screen shows them: code page\n"
     "437 bytes 128-255 as their characters, control bytes as the PC glyphs; with\n"
     "--cp437 the bytes as stored, less trailing blanks. A field holding a comma or\n"
     "a double quote (with --cp437 also a CR or an LF) is quoted, its quotes doubled.\n"},
    {"json", Command::Json, kFilters, "[OPTIONS]",
     "JSON Lines, one object per listable user, UTF-8",
     "Writes one JSON object per line for each listable user in record order,\n"
     "every field decoded under its name (RecordNumber, Listable, UserName,\n"
     "CityState, SecurityLevel, LastCall, LastCallText, SubscriptionDate,\n"
     "SubscriptionDateText, CallCount, DownloadCount, UploadCount, ProtocolLetter,\n"
     "Protocol, GraphicsCode, Graphics, Margin, MarginStored, EchoOn,\n"
     "PreferenceFlags and one true/false member per flag). The dates are as csv\n"
     "writes them, null where the record holds no real day, with the text as stored\n"
     "beside each; Margin is csv's too, at most 72, and MarginStored the value as\n"
     "stored. The password is never written. Texts as csv writes them, UTF-8 with\n"
     "no control character.\n"},
    {"list", Command::List, kFilters | kOrder | kText, "[OPTIONS]",
     "the on-screen list lines as text",
     "Writes the lines of vx's Display All Users, one per listable user, \"\\n\" ended:\n"
     "the name's first 29 characters, the city/state, the security level (5 columns,\n"
     "6 in name order), six blanks and the last-call date. UTF-8 as the screen\n"
     "shows it: every byte as its character, control bytes as the PC glyphs.\n"},
    {"report", Command::Report, kFilters | kOrder, "[OPTIONS]",
     "the printed report's bytes, for piping to a printer",
     "Writes vx's printed report for the same file and options, byte for byte: the\n"
     "heading on every page, 57 users a page, the page footer and a form feed. On a\n"
     "terminal every byte of data shows as vx's screen shows it.\n"},
    {"show", Command::Show, kText, "[OPTIONS] NAME",
     "one user's detail, found by name as vx's find tool finds it",
     "Writes the detail form's values as labelled lines for the first record whose\n"
     "name, trailing blanks removed, equals NAME in upper case (letters a to z); a\n"
     "name stored in lower case is never found. Several words are joined by a blank.\n"
     "The password is shown only as a mask. UTF-8 as the screen shows it.\n"},
    {"check", Command::Check, 0, "[OPTIONS]", "reads the whole file and reports what looks wrong",
     "Reads every record and reports the file size, the records and listable records,\n"
     "a partial last record, names found in more than one record (the NEWUSER slots\n"
     "aside), dates that name no real day, and names holding control bytes. The exit\n"
     "status is 0 when there is nothing to report and 3 when there is.\n"},
    {"stats", Command::Stats, kFilters | kStats, "[OPTIONS]",
     "the board at a glance: counts, last calls by month, levels",
     "Reads the file once and counts the listable users (and with --all every\n"
     "record): listable and not, NEWUSER slots, no valid last-call date, duplicate\n"
     "names; the last call by month and in the 30, 90 and 365 days up to the newest\n"
     "last call in the file; the security levels (the 15 most held, then other);\n"
     "the totals and medians of calls, uploads and downloads. A table by default.\n"},
    {"diff", Command::Diff, kJsonLines, "[OPTIONS] OLD NEW",
     "what changed between two copies of the user file, record for record",
     "Compares record n of OLD with record n of NEW, for every n, and writes one\n"
     "line per change: a record only NEW has (added) or only OLD has (removed), a\n"
     "slot holding another user (replaced: the 31-byte names differ), or one line\n"
     "for each field of the same user that changed, under its name in csv and json.\n"
     "A count (CallCount, UploadCount, DownloadCount) that went down and a LastCall\n"
     "that moved back are marked; a Password only as changed, its text never shown.\n"
     "A table with a summary line, or with --json JSON Lines, one object a change\n"
     "(Record, UserName, Change, Field, Old, New). Bytes vx does not interpret are\n"
     "not compared. OLD or NEW may be - (standard input), not both; a pipe is read\n"
     "as it comes, and memory stays small whatever the sizes. A partial last record\n"
     "is read as vx reads it: one vx counts fails with \"Input past end\" (status 2)\n"
     "after the changes before it. Nothing is written when the files are the same.\n"
     "Exit status 0: the same record for record; 5: they differ.\n",
     "  # crontab: mail the night's changes to the user file, then keep a copy\n"
     "  30 4 * * * cd /srv/bbs && vxutil diff USERS.last USERS; cp -p USERS USERS.last\n"},
    {"print", Command::Print, kFilters | kOrder | kPrinter, "[OPTIONS]",
     "the printed report, sent to a printer as vx sends it",
     "Prints vx's report for the same file and options (see report) through the\n"
     "printers of vx: --printer DEST in the forms of VX_PRINTER, without it\n"
     "VX_PRINTER, else the CUPS default destination. A raw queue, a device and a\n"
     "file get the report's bytes; a driver queue one sheet per report page. It\n"
     "needs no terminal and never waits for anyone: a printer that is not ready\n"
     "(a queue that does not exist or is stopped, a CUPS server that does not\n"
     "answer within seconds, a device that does not open) fails at once, status 2,\n"
     "\"vxutil: DEST: reason\". When the printer took the report, the job is\n"
     "written: QUEUE-ID for CUPS (as lpstat and cancel name it), the path for a\n"
     "device or a file:. A record that cannot be read ends the job with the lines\n"
     "before it, as vx's report keeps them, and the status is 2.\n",
     "  # crontab: print the list in name order every night\n"
     "  0 5 * * * vxutil print --sort -u /srv/bbs/USERS --printer cups:office\n"},
    {"bulletin", Command::Bulletin, kFilters | kBulletin, "[OPTIONS]",
     "the top callers, uploaders and downloaders, for the board to show",
     "Writes the board's bulletin of its users, made from the listable ones that pass\n"
     "the filters: TOP CALLERS (CallCount), TOP UPLOADERS (UploadCount), TOP\n"
     "DOWNLOADERS (DownloadCount), NEWEST MEMBERS (SubscriptionDate, newest first)\n"
     "and LAST CALLERS (LastCall, latest first, by its day and then its time), each\n"
     "a heading and up to N lines: the rank, the whole name, the city/state and the\n"
     "count or the day (YYYY-MM-DD). A user whose count is 0 or below, or whose date\n"
     "is no real day, is not ranked in that section; equal values keep the file's\n"
     "order. Code page 437 text with CR LF line ends, no line wider than 79 columns,\n"
     "a control byte of a name as '?'. --ansi colours it, --template fills in the\n"
     "sysop's own bulletin and --html makes a web page instead. On a terminal it\n"
     "shows as vx's screen would show it.\n",
     kBulletinExamples},
}};

// --users, which every command but diff takes (diff reads OLD and NEW).
constexpr std::string_view kUsersOption =
    "  -u, --users FILE      the user file, a path on this machine, or - for\n"
    "                        standard input (a pipe or FIFO is read as it comes);\n"
    "                        without it, the file that VX.CFG in the current\n"
    "                        directory names (a DOS path, through the drive\n"
    "                        letters of VX_DRIVES)\n";

constexpr std::string_view kOutputHelpVersionOptions =
    "  -o, --output FILE     write to FILE instead of standard output (- is standard\n"
    "                        output); FILE is replaced only when the command\n"
    "                        succeeds; a symbolic link there or the user file itself\n"
    "                        is refused\n"
    "  -h, --help            this help\n"
    "      --version         the version\n";

constexpr std::string_view kFilterOptions =
    "  --all                 unlistable records too (level 0 or below, NEWUSER slots)\n"
    "  --level MIN[-MAX]     security level at least MIN (and at most MAX)\n"
    "  --called-since DAY    last call on or after DAY (YYYY-MM-DD or MM-DD-YY)\n"
    "  --called-before DAY   last call before DAY; given both, DAY is the later\n"
    "                        (YY 80-99 is 19YY, 00-79 20YY; a record whose last\n"
    "                        call is no date passes neither)\n"
    "  --name PATTERN        the name, trailing blanks removed, matches PATTERN:\n"
    "                        * any run of characters, ? one; letters in either case\n";

constexpr std::string_view kOrderOptions =
    "  --sort                in name order, as F4 sorts (the 31-byte name as bytes)\n"
    "  --desc                Z to A, as F5 (only with --sort; refused without it)\n"
    "  --last-first          names LAST FIRST, as F3 (and sorted so with --sort)\n";

// When both are given, the one further right on the command line holds, since each simply sets the
// same flag.
constexpr std::string_view kTextOptions =
    "  --cp437               text as stored, code page 437 bytes, not UTF-8 (never on\n"
    "                        a terminal, where every byte of data shows as its glyph)\n"
    "  --utf8                text in UTF-8, the default\n";

constexpr std::string_view kStatsOptions =
    "  --chart               the months and levels as bars: block characters on a\n"
    "                        UTF-8 terminal, '#' in a pipe, a file or under NO_COLOR\n"
    "  --json                one JSON object instead of the table\n"
    "  --svg FILE            also an SVG picture of the two charts, written to FILE\n";

constexpr std::string_view kPrinterOptions =
    "  --printer DEST        cups (the default destination), cups:QUEUE, a printer\n"
    "                        device or FIFO path (/dev/usb/lp0), or file:PATH;\n"
    "                        default: VX_PRINTER, else cups\n";

constexpr std::string_view kJsonLinesOptions =
    "  --json                JSON Lines, one object a change, instead of the table\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 done (check: clean), 1 wrong command line, 2 a file could not\n"
    "be opened, read or written, VX_DRIVES is malformed, or print's printer could\n"
    "not take the report (standard error says \"vxutil: FILE: reason\"), 3 check\n"
    "found problems, 4 show found no user by that name, 5 diff found differences.\n";

// The name must match whole and in the same case; commands can't be shortened, though getopt_long
// accepts shortened long options. The pointer leads into kCommands and stays valid for the whole
// run.
const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands)
    if (info.name == name) return &info;
  // The caller must test for null before it uses the row.
  return nullptr;
}

std::string CommandHelp(const CommandInfo& info) {
  std::string text = "Usage: vxutil " + std::string(info.name) + " " + std::string(info.synopsis) +
                     "\n\n" + std::string(info.details) + "\nOptions:\n";
  if (info.command != Command::Diff) text += kUsersOption;
  text += kOutputHelpVersionOptions;
  if (info.groups & kFilters) text += kFilterOptions;
  if (info.groups & kOrder) text += kOrderOptions;
  if (info.groups & kText) text += kTextOptions;
  if (info.groups & kStats) text += kStatsOptions;
  if (info.groups & kJsonLines) text += kJsonLinesOptions;
  if (info.groups & kPrinter) text += kPrinterOptions;
  if (info.groups & kBulletin) text += BulletinOptionsHelp();
  text += "\n" + std::string(kExitStatus);
  if (!info.examples.empty()) text += "\nExamples:\n" + std::string(info.examples);
  return text;
}

// A command line that can't be run: the message travels in text, and options keeps its defaults.
ParsedCommandLine Usage(std::string message) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Usage;
  parsed.text = std::move(message);
  return parsed;
}

// Also carries the version line, which the caller prints just like a help text.
ParsedCommandLine Help(std::string text) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Help;
  parsed.text = std::move(text);
  return parsed;
}

// The codes getopt_long returns for the options without a short form.
enum LongOption : int {
  kAll = 1000,
  kLevel,
  kCalledSince,
  kCalledBefore,
  kName,
  kSort,
  kDesc,
  kLastFirst,
  kCp437Text,
  kUtf8Text,
  kChart,
  kJsonForm,
  kSvg,
  kPrinterOption,
  kSections,
  kTop,
  kTitle,
  kExclude,
  kExcludeFile,
  kAnsi,
  kHtml,
  kBulletinChart,
  kTemplate,
  kVersionOption,
};

std::vector<option> OptionTable(unsigned groups) {
  std::vector<option> table = {
      {"users", required_argument, nullptr, 'u'},
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersionOption},
  };
  if (groups & kFilters) {
    table.push_back({"all", no_argument, nullptr, kAll});
    table.push_back({"level", required_argument, nullptr, kLevel});
    table.push_back({"called-since", required_argument, nullptr, kCalledSince});
    table.push_back({"called-before", required_argument, nullptr, kCalledBefore});
    table.push_back({"name", required_argument, nullptr, kName});
  }
  if (groups & kOrder) {
    table.push_back({"sort", no_argument, nullptr, kSort});
    table.push_back({"desc", no_argument, nullptr, kDesc});
    table.push_back({"last-first", no_argument, nullptr, kLastFirst});
  }
  if (groups & kText) {
    table.push_back({"cp437", no_argument, nullptr, kCp437Text});
    table.push_back({"utf8", no_argument, nullptr, kUtf8Text});
  }
  if (groups & kStats) {
    table.push_back({"chart", no_argument, nullptr, kChart});
    table.push_back({"json", no_argument, nullptr, kJsonForm});
    table.push_back({"svg", required_argument, nullptr, kSvg});
  }
  if (groups & kJsonLines) table.push_back({"json", no_argument, nullptr, kJsonForm});
  if (groups & kPrinter) table.push_back({"printer", required_argument, nullptr, kPrinterOption});
  if (groups & kBulletin) {
    table.push_back({"sections", required_argument, nullptr, kSections});
    table.push_back({"top", required_argument, nullptr, kTop});
    table.push_back({"title", required_argument, nullptr, kTitle});
    table.push_back({"exclude", required_argument, nullptr, kExclude});
    table.push_back({"exclude-file", required_argument, nullptr, kExcludeFile});
    table.push_back({"ansi", no_argument, nullptr, kAnsi});
    table.push_back({"html", no_argument, nullptr, kHtml});
    table.push_back({"chart", no_argument, nullptr, kBulletinChart});
    table.push_back({"template", required_argument, nullptr, kTemplate});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

}  // namespace

std::string ProgramHelp() {
  std::string text =
      "Usage: vxutil [-u FILE] [-o FILE] COMMAND [OPTIONS]\n"
      "       vxutil --version\n"
      "\n"
      "The command-line companion of vx: the user file's export, listings and report\n"
      "for scripts, cron jobs and pipes, from the same code as vx.\n"
      "\n"
      "Commands:\n";
  for (const CommandInfo& info : kCommands) {
    std::string name(info.name);
    name.resize(10, ' ');  // the longest name, "bulletin", and two blanks
    text += "  " + name + std::string(info.summary) + "\n";
  }
  text +=
      "  help      this help, or a command's: vxutil help COMMAND\n"
      "\n"
      "Options of every command, before or after it (diff takes no --users):\n" +
      std::string(kUsersOption) + std::string(kOutputHelpVersionOptions) +
      "\n"
      "export, csv, json, list, report, print, stats and bulletin take the listable\n"
      "users (as vx's listings do) and the filters --all, --level, --called-since,\n"
      "--called-before, --name; list, report and print take --sort, --desc,\n"
      "--last-first; csv, list and show take --cp437. See vxutil COMMAND --help.\n"
      "\n" +
      std::string(kExitStatus) + "\nExamples:\n";
  for (const CommandInfo& info : kCommands) text += info.examples;
  return text;
}

namespace {

ParsedCommandLine Version() { return Help(std::string("vxutil ") + kVersion + "\n"); }

// A word of the command line in single quotes as a message shows it: its
// control bytes escaped, so that a word holding ESC or BEL cannot act on
// the terminal the message goes to.
std::string Quoted(std::string_view word) {
  std::string quoted = "'";
  quoted += EscapedForTerminal(word);
  quoted += '\'';
  return quoted;
}

// The word getopt_long stopped at with an unknown option or a missing
// value, quoted for the message. An unknown letter inside a word of short
// options is shown alone: getopt_long has not moved past that word yet.
std::string OffendingWord(const std::vector<char*>& argv, int code) {
  if (code == '?' && optopt > 0 && optopt < 256)
    return Quoted(std::string{'-', static_cast<char>(optopt)});
  const std::size_t at = optind > 0 ? static_cast<std::size_t>(optind) - 1 : 0;
  return Quoted(at < argv.size() && argv[at] ? argv[at] : "");
}

// Why getopt_long refused a word that is no option of `table`: a long
// option that takes no value given one ("--sort=1"), the start of more
// than one long option ("--c"), or else none at all (empty).
std::string RefusedLongOption(const std::vector<char*>& argv, const std::vector<option>& table) {
  const std::size_t at = optind > 0 ? static_cast<std::size_t>(optind) - 1 : 0;
  const std::string_view word = at < argv.size() && argv[at] ? argv[at] : "";
  if (!word.starts_with("--") || word.size() == 2) return {};
  const std::size_t equals = word.find('=');
  const std::string_view name =
      word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
  if (name.empty()) return {};
  std::vector<const option*> matches;
  for (const option& o : table) {
    if (!o.name) continue;
    const std::string_view full = o.name;
    if (full == name) {
      matches = {&o};
      break;
    }
    if (full.starts_with(name)) matches.push_back(&o);
  }
  if (matches.size() == 1 && equals != std::string_view::npos &&
      matches.front()->has_arg == no_argument)
    return "option " + Quoted("--" + std::string(matches.front()->name)) + " takes no value";
  if (matches.size() > 1) {
    std::string names;
    for (const option* o : matches)
      names += (names.empty() ? " " : ", ") + std::string("--") + o->name;
    return "option " + Quoted(word.substr(0, equals)) + " is ambiguous:" + names;
  }
  return {};
}

// getopt_long wants argv as C strings, with a name of the program first.
struct ArgumentVector {
  explicit ArgumentVector(std::string program, std::vector<std::string>::const_iterator first,
                          std::vector<std::string>::const_iterator last) {
    // getopt_long skips argv[0], so a word must stand there or the first real argument would be
    // lost.
    storage.push_back(std::move(program));
    storage.insert(storage.end(), first, last);
    // The pointers are taken only once storage is complete. Adding a word later could move the
    // strings and leave argv pointing at freed memory, and a copy of this struct would still point
    // into the original's storage.
    for (std::string& word : storage) argv.push_back(word.data());
    argv.push_back(nullptr);
  }
  // The argc that belongs to argv, without the closing null: "-u F csv" gives five pointers and a
  // count of 4.
  int Count() const { return static_cast<int>(argv.size()) - 1; }
  std::vector<std::string> storage;
  std::vector<char*> argv;
};

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandOptions options;
  opterr = 0;  // the messages are ours

  // The options of every command may come before the command word.
  ArgumentVector global("vxutil", words.begin(), words.end());
  const std::vector<option> globalTable = OptionTable(0);
  bool helpWanted = false;
  optind = 0;  // a fresh scan, also when a previous one stopped half-way
  for (;;) {
    // "+": the scan stops at the command word.
    const int code =
        getopt_long(global.Count(), global.argv.data(), "+:u:o:h", globalTable.data(), nullptr);
    if (code == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (code) {
      case 'u':
        if (value.empty()) return Usage("--users wants a file name; try 'vxutil --help'");
        options.usersFile = value;
        break;
      case 'o':
        if (value.empty()) return Usage("--output wants a file name; try 'vxutil --help'");
        options.outputFile = value;
        break;
      case 'h':
        helpWanted = true;
        break;
      case kVersionOption:
        return Version();
      case ':':
        return Usage("option " + OffendingWord(global.argv, code) +
                     " wants a value; try 'vxutil --help'");
      default: {
        const std::string why = RefusedLongOption(global.argv, globalTable);
        if (!why.empty()) return Usage(why + "; try 'vxutil --help'");
        return Usage("no option " + OffendingWord(global.argv, code) +
                     " before the command; try 'vxutil --help'");
      }
    }
  }
  const auto commandAt = words.begin() + (optind - 1);
  if (commandAt == words.end()) {
    if (helpWanted) return Help(ProgramHelp());
    return Usage("no command given; try 'vxutil --help'");
  }
  const std::string& first = *commandAt;
  if (first == "help") {
    if (commandAt + 1 == words.end()) return Help(ProgramHelp());
    // "help help": help is one of the commands the program's help lists.
    const std::string& topic = commandAt[1];
    const CommandInfo* info = FindCommand(topic);
    if (!info && topic != "help")
      return Usage("help: no command " + Quoted(topic) + "; try 'vxutil --help'");
    if (commandAt + 2 != words.end())
      return Usage("help: unexpected " + Quoted(commandAt[2]) + "; try 'vxutil --help'");
    return Help(info ? CommandHelp(*info) : ProgramHelp());
  }
  const CommandInfo* info = FindCommand(first);
  if (!info) return Usage("no command " + Quoted(first) + "; try 'vxutil --help'");
  if (helpWanted) return Help(CommandHelp(*info));

  const std::string name(info->name);
  const auto wrong = [&](const std::string& why) {
    return Usage(name + ": " + why + "; try 'vxutil " + name + " --help'");
  };

  // The command word stands first, as the program's name would.
  ArgumentVector own(first, commandAt + 1, words.end());
  std::vector<char*>& argv = own.argv;
  const std::vector<option> table = OptionTable(info->groups);

  options.command = info->command;
  bool ranksGiven = false;  // bulletin: --top or --sections
  optind = 0;
  for (;;) {
    const int code = getopt_long(own.Count(), argv.data(), ":u:o:h", table.data(), nullptr);
    if (code == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (code) {
      case 'u':
        if (value.empty()) return wrong("--users wants a file name");
        options.usersFile = value;
        break;
      case 'o':
        if (value.empty()) return wrong("--output wants a file name");
        options.outputFile = value;
        break;
      case 'h':
        return Help(CommandHelp(*info));
      case kVersionOption:
        return Version();
      case kAll:
        options.filter.all = true;
        break;
      case kLevel: {
        int min = 0;
        std::optional<int> max;
        if (!ParseLevelRange(value, min, max))
          return wrong(
              "--level wants MIN or MIN-MAX, whole numbers from -32768 to 32767 with "
              "MIN not above MAX, not " +
              Quoted(value));
        options.filter.levelMin = min;
        options.filter.levelMax = max;
        break;
      }
      case kCalledSince:
      case kCalledBefore: {
        const std::optional<int> day = ParseDay(value);
        if (!day)
          return wrong(std::string(code == kCalledSince ? "--called-since" : "--called-before") +
                       " wants a real day written YYYY-MM-DD or MM-DD-YY, not " + Quoted(value));
        (code == kCalledSince ? options.filter.calledSince : options.filter.calledBefore) = day;
        break;
      }
      case kName:
        options.filter.name = ArgumentToCp437(value);
        break;
      case kSort:
        options.sort = true;
        break;
      case kDesc:
        options.descending = true;
        break;
      case kLastFirst:
        options.lastFirst = true;
        break;
      case kCp437Text:
        options.cp437 = true;
        break;
      case kUtf8Text:
        options.cp437 = false;
        break;
      case kChart:
      case kJsonForm: {
        if (info->command == Command::Diff) {
          options.json = true;
          break;
        }
        const StatsForm form = code == kChart ? StatsForm::Chart : StatsForm::Json;
        if (options.statsForm != StatsForm::Table && options.statsForm != form)
          return wrong("--chart and --json do not go together");
        options.statsForm = form;
        break;
      }
      case kSvg:
        if (value.empty()) return wrong("--svg wants a file name");
        options.svgFile = value;
        break;
      case kPrinterOption:
        if (value.empty())
          return wrong("--printer wants cups, cups:QUEUE, a device path or file:PATH");
        options.printer = value;
        break;
      case kSections: {
        const auto sections = ParseSectionList(value);
        if (!sections)
          return wrong(
              "--sections wants a list of callers, uploaders, downloaders, newest and last, "
              "separated by commas, each at most once, not '" +
              value + "'");
        options.bulletin.sections = *sections;
        ranksGiven = true;
        break;
      }
      case kTop: {
        const std::optional<int> top = ParseRankCount(value);
        if (!top)
          return wrong("--top wants a whole number from 1 to " + std::to_string(kMostRanks) +
                       ", not '" + value + "'");
        options.bulletin.top = *top;
        ranksGiven = true;
        break;
      }
      case kTitle:
        options.bulletin.title = ArgumentToCp437(value);
        break;
      case kExclude:
        options.bulletin.exclude.push_back(ArgumentToCp437(value));
        break;
      case kExcludeFile:
        if (value.empty()) return wrong("--exclude-file wants a file name");
        options.bulletin.excludeFile = value;
        break;
      case kAnsi:
      case kHtml:
      case kTemplate: {
        const BulletinForm form = code == kAnsi   ? BulletinForm::Ansi
                                  : code == kHtml ? BulletinForm::Html
                                                  : BulletinForm::Template;
        if (options.bulletin.form != BulletinForm::Plain && options.bulletin.form != form)
          return wrong("--ansi, --html and --template do not go together");
        if (code == kTemplate) {
          if (value.empty()) return wrong("--template wants a file name");
          options.bulletin.templateFile = value;
        }
        options.bulletin.form = form;
        break;
      }
      case kBulletinChart:
        options.bulletin.chart = true;
        break;
      case ':':
        return wrong("option " + OffendingWord(argv, code) + " wants a value");
      default: {
        const std::string why = RefusedLongOption(argv, table);
        return wrong(why.empty() ? "no option " + OffendingWord(argv, code) : why);
      }
    }
  }

  if (info->command == Command::Diff) {
    if (options.usersFile) return wrong("it compares OLD and NEW, and takes no --users");
    if (own.Count() - optind != 2) return wrong("two files are needed, OLD and NEW");
    options.olderFile = argv[static_cast<std::size_t>(optind)];
    options.newerFile = argv[static_cast<std::size_t>(optind) + 1];
    if (options.olderFile.empty() || options.newerFile.empty())
      return wrong("OLD and NEW want file names");
    if (options.olderFile == kStandardStream && options.newerFile == kStandardStream)
      return wrong("OLD and NEW cannot both be standard input");
  }

  std::string rest;
  for (int i = optind; i < own.Count() && info->command != Command::Diff; ++i) {
    if (!rest.empty()) rest += ' ';
    rest += argv[static_cast<std::size_t>(i)];
  }
  if (info->command == Command::Show) {
    options.name = ArgumentToCp437(rest);
    if (SearchName(options.name).empty()) return wrong("a NAME to find is needed");
  } else if (!rest.empty()) {
    return wrong("unexpected " + Quoted(argv[static_cast<std::size_t>(optind)]));
  }
  // Options that would change nothing are refused rather than ignored:
  // the direction only counts in name order (vx too keeps it off while
  // sorting is), and no day is on or after one day and before another that
  // is not later. --last-first needs no --sort: natural order shows LAST
  // FIRST names as well. The bulletin's charts are only on its web page,
  // and a template's placeholders name its sections and ranks themselves.
  if (options.bulletin.chart && options.bulletin.form != BulletinForm::Html)
    return wrong("--chart goes only with --html");
  if (ranksGiven && options.bulletin.form == BulletinForm::Template)
    return wrong(
        "--top and --sections do not go with --template, whose placeholders name "
        "the sections and ranks");
  if (options.descending && !options.sort)
    return wrong("--desc orders names Z to A, and only with --sort");
  if (options.filter.calledSince && options.filter.calledBefore &&
      *options.filter.calledSince >= *options.filter.calledBefore)
    return wrong("--called-since " + IsoDate(*options.filter.calledSince) +
                 " is not before --called-before " + IsoDate(*options.filter.calledBefore) +
                 ", so no user would pass");

  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Run;
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace vx::cli
