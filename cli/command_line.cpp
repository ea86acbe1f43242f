#include "cli/command_line.h"

#include <getopt.h>

#include <array>
#include <optional>
#include <string_view>

#include "cli/text_encoding.h"
#include "platform/build_info.h"
#include "userfile/user_search.h"

namespace vx::cli {

namespace {

// Which option groups a command takes.
enum OptionGroup : unsigned {
  kFilters = 1,  // --all, --level, --called-since, --called-before, --name
  kOrder = 2,    // --sort, --desc, --last-first
  kUtf8 = 4,     // --utf8
};

struct CommandInfo {
  std::string_view name;
  Command command;
  unsigned groups;
  std::string_view synopsis;  // after "vxutil NAME"
  std::string_view summary;   // one line for the program's help
  std::string_view details;   // the command's own help, before the options
};

constexpr std::array<CommandInfo, 7> kCommands = {{
    {"export", Command::Export, kFilters, "[OPTIONS]",
     "the delimited file's lines, exactly as vx writes VX_DEL.TXT",
     "Writes one line of 24 double-quoted, comma-separated items per listable user,\n"
     "in record order, CR LF ended: exactly the bytes of vx's VX_DEL.TXT for the\n"
     "same file. Nothing inside an item is escaped; the password's item is always\n"
     "empty.\n"},
    {"csv", Command::Csv, kFilters | kUtf8, "[OPTIONS]",
     "RFC 4180 CSV with a header row and the record number",
     "Writes a header row, then one row per listable user in record order: the\n"
     "record number and the export's 24 items (numbers in plain decimal), CR LF\n"
     "ended. A field holding a comma, a double quote, a CR or an LF is quoted, its\n"
     "quotes doubled. Text is written as stored (code page 437) unless --utf8.\n"},
    {"json", Command::Json, kFilters, "[OPTIONS]", "JSON Lines, one object per record, UTF-8",
     "Writes one JSON object per line for each listable user in record order,\n"
     "every field decoded under its name (RecordNumber, Listable, UserName,\n"
     "CityState, SecurityLevel, LastCall, SubscriptionDate, CallCount,\n"
     "DownloadCount, UploadCount, ProtocolLetter, Protocol, GraphicsCode, Graphics,\n"
     "Margin, EchoOn, PreferenceFlags and one true/false member per flag). The\n"
     "password is never written. UTF-8.\n"},
    {"list", Command::List, kFilters | kOrder | kUtf8, "[OPTIONS]",
     "the on-screen list lines as text",
     "Writes the lines of vx's Display All Users, one per listable user, \"\\n\" ended:\n"
     "the name's first 29 characters, the city/state, the security level (5 columns,\n"
     "6 in name order), six blanks and the last-call date.\n"},
    {"report", Command::Report, kFilters | kOrder, "[OPTIONS]",
     "the printed report's bytes, for piping to a printer",
     "Writes vx's printed report for the same file and options, byte for byte: the\n"
     "heading on every page, 57 users a page, the page footer and a form feed.\n"},
    {"show", Command::Show, kUtf8, "[OPTIONS] NAME",
     "one user's detail, found by name as vx's find tool finds it",
     "Writes the detail form's values as labelled lines for the first record whose\n"
     "name, trailing blanks removed, equals NAME in upper case (letters a to z); a\n"
     "name stored in lower case is never found. Several words are joined by a blank.\n"
     "The password is shown only as a mask.\n"},
    {"check", Command::Check, 0, "[OPTIONS]", "reads the whole file and reports what looks wrong",
     "Reads every record and reports the file size, the records and listable records,\n"
     "a partial last record, names found in more than one record (the NEWUSER slots\n"
     "aside), dates that name no real day, and names holding control bytes. The exit\n"
     "status is 0 when there is nothing to report and 3 when there is.\n"},
}};

constexpr std::string_view kCommonOptions =
    "  -u, --users FILE      the user file, a path on this machine; without it, the\n"
    "                        file that VX.CFG in the current directory names (a DOS\n"
    "                        path, through the drive letters of VX_DRIVES)\n"
    "  -o, --output FILE     write to FILE instead of standard output; FILE is\n"
    "                        replaced only when the command succeeds\n"
    "  -h, --help            this help\n";

constexpr std::string_view kFilterOptions =
    "  --all                 unlistable records too (level 0 or below, NEWUSER slots)\n"
    "  --level MIN[-MAX]     security level at least MIN (and at most MAX)\n"
    "  --called-since MM-DD-YY   last call on or after that day\n"
    "  --called-before MM-DD-YY  last call before that day\n"
    "                        (YY 80-99 is 19YY, 00-79 20YY; a record whose last\n"
    "                        call is no date passes neither)\n"
    "  --name PATTERN        the name, trailing blanks removed, matches PATTERN:\n"
    "                        * any run of characters, ? one; letters in either case\n";

constexpr std::string_view kOrderOptions =
    "  --sort                in name order, as F4 sorts (the 31-byte name as bytes)\n"
    "  --desc                Z to A, as F5 (only with --sort)\n"
    "  --last-first          names LAST FIRST, as F3 (and sorted so with --sort)\n";

constexpr std::string_view kUtf8Option =
    "  --utf8                text in UTF-8: code page 437 bytes 128-255 converted\n"
    "                        (list and show: every byte as the screen shows it,\n"
    "                        control bytes as their PC glyphs)\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 done (check: clean), 1 wrong command line, 2 a file could not\n"
    "be opened, read or written (the error is on standard error), 3 check found\n"
    "problems, 4 show found no user by that name.\n";

const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands)
    if (info.name == name) return &info;
  return nullptr;
}

std::string CommandHelp(const CommandInfo& info) {
  std::string text = "Usage: vxutil " + std::string(info.name) + " " + std::string(info.synopsis) +
                     "\n\n" + std::string(info.details) + "\nOptions:\n" +
                     std::string(kCommonOptions);
  if (info.groups & kFilters) text += kFilterOptions;
  if (info.groups & kOrder) text += kOrderOptions;
  if (info.groups & kUtf8) text += kUtf8Option;
  return text + "\n" + std::string(kExitStatus);
}

ParsedCommandLine Usage(std::string message) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Usage;
  parsed.text = std::move(message);
  return parsed;
}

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
  kUtf8Text,
};

std::vector<option> OptionTable(unsigned groups) {
  std::vector<option> table = {
      {"users", required_argument, nullptr, 'u'},
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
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
  if (groups & kUtf8) table.push_back({"utf8", no_argument, nullptr, kUtf8Text});
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

}  // namespace

std::string ProgramHelp() {
  std::string text =
      "Usage: vxutil COMMAND [OPTIONS]\n"
      "       vxutil --version\n"
      "\n"
      "The command-line companion of vx: the user file's export, listings and report\n"
      "for scripts, cron jobs and pipes, from the same code as vx.\n"
      "\n"
      "Commands:\n";
  for (const CommandInfo& info : kCommands) {
    std::string name(info.name);
    name.resize(8, ' ');
    text += "  " + name + std::string(info.summary) + "\n";
  }
  text +=
      "  help    this help, or a command's: vxutil help COMMAND\n"
      "\n"
      "Options of every command:\n" +
      std::string(kCommonOptions) +
      "\n"
      "export, csv, json, list and report take the listable users (as vx's listings\n"
      "do) and the filters --all, --level, --called-since, --called-before, --name;\n"
      "list and report take --sort, --desc, --last-first. See vxutil COMMAND --help.\n"
      "\n" +
      std::string(kExitStatus);
  return text;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words) {
  if (words.empty()) return Usage("no command given; try 'vxutil --help'");
  const std::string& first = words[0];
  if (first == "-h" || first == "--help") return Help(ProgramHelp());
  if (first == "--version") return Help(std::string("vxutil ") + kVersion + "\n");
  if (first == "help") {
    if (words.size() == 1) return Help(ProgramHelp());
    const CommandInfo* info = FindCommand(words[1]);
    if (!info || words.size() > 2)
      return Usage("help: no command '" + words.back() + "'; try 'vxutil --help'");
    return Help(CommandHelp(*info));
  }
  const CommandInfo* info = FindCommand(first);
  if (!info) return Usage("no command '" + first + "'; try 'vxutil --help'");

  const std::string name(info->name);
  const auto wrong = [&](const std::string& why) {
    return Usage(name + ": " + why + "; try 'vxutil " + name + " --help'");
  };

  // getopt_long wants argv as C strings, the command word as argv[0].
  std::vector<std::string> storage(words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::vector<option> table = OptionTable(info->groups);

  CommandOptions options;
  options.command = info->command;
  opterr = 0;  // the messages are ours
  optind = 0;  // a fresh scan, also when a previous one stopped half-way
  for (;;) {
    const int argc = static_cast<int>(argv.size()) - 1;
    const int code = getopt_long(argc, argv.data(), ":u:o:h", table.data(), nullptr);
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
      case kAll:
        options.filter.all = true;
        break;
      case kLevel: {
        int min = 0;
        std::optional<int> max;
        if (!ParseLevelRange(value, min, max))
          return wrong(
              "--level wants MIN or MIN-MAX, whole numbers from -32768 to 32767 with "
              "MIN not above MAX, not '" +
              value + "'");
        options.filter.levelMin = min;
        options.filter.levelMax = max;
        break;
      }
      case kCalledSince:
      case kCalledBefore: {
        const std::optional<int> day = ParseCallDate(value);
        if (!day)
          return wrong(std::string(code == kCalledSince ? "--called-since" : "--called-before") +
                       " wants a real day written MM-DD-YY, not '" + value + "'");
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
      case kUtf8Text:
        options.utf8 = true;
        break;
      case ':':
        return wrong("option '" + std::string(argv[static_cast<std::size_t>(optind) - 1]) +
                     "' wants a value");
      default:
        return wrong("no option '" + std::string(argv[static_cast<std::size_t>(optind) - 1]) + "'");
    }
  }

  std::string rest;
  for (int i = optind; i < static_cast<int>(argv.size()) - 1; ++i) {
    if (!rest.empty()) rest += ' ';
    rest += argv[static_cast<std::size_t>(i)];
  }
  if (info->command == Command::Show) {
    options.name = ArgumentToCp437(rest);
    if (SearchName(options.name).empty()) return wrong("a NAME to find is needed");
  } else if (!rest.empty()) {
    return wrong("unexpected '" + std::string(argv[static_cast<std::size_t>(optind)]) + "'");
  }
  // As in vx, the direction only counts in name order.
  if (!options.sort) options.descending = false;

  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::Run;
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace vx::cli
