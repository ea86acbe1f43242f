// Writes a sample user file of fictional callers, for trying vx by hand and
// for the end-to-end tests: make_sample_users PATH.
//
// The records cover the cases the tools must treat with care: the NEWUSER
// placeholder slot, a deleted caller (level 0), the same name twice, a name
// in mixed case, a name with a double quote inside, a single-word name, a
// name and a city that fill their fields, every protocol letter and an
// unknown one, call counts whose low byte turns echo off, a blank password,
// and counts too wide for the detail form's boxes. The output is the same on
// every run: the bytes the board keeps but vx never reads are filled from a
// fixed-seed generator.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "userfile/user_record.h"

namespace {

using vx::UserRecord;

// Filled by position as year, month, day, so {1990, 3, 2} is 2 March 1990. Nothing checks the
// values; PutPackedDate relies on a full year from 1980 to 2107, a month of 1 to 12 and a day that
// fits 5 bits.
struct Date {
  int year;
  int month;
  int day;
};

// One row of the table below, which initialises it by position: moving or adding a field here
// means changing each row to match. The text members point at string literals, so they stay valid
// for the whole run. The numbers are ordinary ints that MakeRecord narrows to the sizes the file
// uses.
struct Caller {
  const char* name;
  const char* password;
  // Stored as a 16-bit word. The table runs from 0 to 32767, the largest value a signed 16-bit
  // reader can hold.
  int level;
  const char* city;
  // Copied as plain characters and never parsed, so the placeholder's "00-00-00" needs no special
  // case.
  const char* lastCall;  // MM-DD-YY
  Date subscribed;
  // Stored as the character itself with its case kept, so the rows with 'x' and 'z' put lower-case
  // letters in the file.
  char protocol;
  // Stored as a binary byte, not a digit: 2 becomes the byte 0x02, not '2'.
  int graphics;
  int margin;
  std::uint16_t flags;
  // Only the low 16 bits reach the file. The sum 67 + 256 is 323, or 0x0143, stored as 43 01, so
  // its low byte equals that of a plain count of 67; 82 + 512 likewise keeps the low byte 82.
  int calls;
  int uploads;
  int downloads;
};

// Preference flag masks, to keep the table readable.
constexpr std::uint16_t Bell = 1 << 0;
// The masks are single bits apart from High, so rows join them with |. Walter's Bell | Expert |
// Feeds | Bullet | HiLite | Turbo is 1 + 2 + 16 + 32 + 1024 + 2048 = 3123, or 0x0C33, stored as 33
// 0C. The | yields an int, which the braces accept for a 16-bit member only because it is a
// constant that fits.
constexpr std::uint16_t Expert = 1 << 1;
constexpr std::uint16_t Nulls = 1 << 2;
constexpr std::uint16_t Upper = 1 << 3;
constexpr std::uint16_t Feeds = 1 << 4;
constexpr std::uint16_t Bullet = 1 << 5;
constexpr std::uint16_t Bit6 = 1 << 6;  // kept by the board, no meaning to vx
constexpr std::uint16_t ADown = 1 << 7;
constexpr std::uint16_t Ques = 1 << 8;
constexpr std::uint16_t Mail = 1 << 9;
constexpr std::uint16_t HiLite = 1 << 10;
constexpr std::uint16_t Turbo = 1 << 11;
// Sets four bits at once. With Expert, Bullet, ADown and Turbo it makes 0xF8A2, which is positive
// as an int on its way through PutWord and keeps its top bits there.
constexpr std::uint16_t High = 0xF000;  // bits 12 to 15, likewise

// In file order: record n of the file is entry n - 1.
// clang-format off
const Caller Callers[] = {
    {"WALTER B KOWALSKI", "KILOWATT", 255, "DECATUR, IL", "01-14-94", {1990, 3, 2}, 'Z', 2, 80, Bell | Expert | Feeds | Bullet | HiLite | Turbo, 2841, 412, 97},
    {"NEWUSER", "NEWUSER", 10, "", "00-00-00", {1990, 3, 2}, 'N', 0, 80, 0, 0, 0, 0},
    {"JOHN DOE", "BASEBALL", 10, "SPRINGFIELD, IL", "01-02-94", {1993, 9, 15}, 'Z', 2, 80, Bell | Expert, 57, 3, 12},
    {"MARY J BRENNAN", "SHAMROCK", 30, "PEORIA, IL", "01-12-94", {1991, 6, 21}, 'Y', 2, 79, Bell | Feeds | Bullet | Mail, 318, 22, 164},
    {"ROBERT HALVORSEN", "FJORD", 20, "FARGO, ND", "12-28-93", {1992, 1, 7}, 'X', 1, 80, Feeds | Bullet, 96, 1, 40},
    {"LINDA MAE PRUITT", "BISCUIT", 20, "LITTLE ROCK, AR", "01-09-94", {1992, 11, 30}, 'A', 1, 79, Bell | Feeds | Ques, 41, 0, 6},
    {"CARLOS REYNA", "TORTUGA7", 50, "SAN ANTONIO, TX", "01-13-94", {1991, 2, 14}, 'Z', 2, 80, Expert | Bullet | ADown | HiLite | Turbo, 733, 58, 1204},
    {"John Smith", "lowercase", 10, "DAYTON, OH", "11-30-93", {1993, 4, 1}, 'x', 1, 80, Bell | Feeds, 14, 0, 2},
    {"DWAYNE T FOSTER", "HOOPS", 30, "GARY, IN", "01-11-94", {1992, 8, 19}, 'Y', 2, 80, Expert | Feeds | Bullet | Bit6, 205, 9, 88},
    {"PATRICIA OKONKWO", "ZEBRA12", 20, "COLUMBUS, OH", "01-05-94", {1993, 2, 28}, 'K', 0, 79, Bell | Nulls | Feeds, 67, 4, 19},
    {"GEORGE ANDROPOULOS", "OLIVES", 10, "TARPON SPRINGS, FL", "10-17-93", {1993, 7, 4}, 'C', 1, 80, Feeds, 12, 0, 3},
    {"JOHN SMITH", "FISHING", 20, "SPRINGFIELD, MO", "01-10-94", {1992, 5, 9}, 'Z', 2, 80, Bell | Expert | Bullet, 148, 11, 62},
    {"HELEN VASQUEZ", "MARIPOSA", 20, "TUCSON, AZ", "01-03-94", {1991, 10, 12}, 'W', 2, 79, Feeds | Bullet | Mail, 73, 2, 31},
    {"EARL WAYNE BOGGS", "COONHOUND", 10, "PIKEVILLE, KY", "09-22-93", {1993, 9, 1}, 'X', 0, 40, Upper | Nulls | Feeds, 9, 0, 1},
    {"THOMAS R OKAFOR", "ENGINEER", 80, "HOUSTON, TX", "01-14-94", {1990, 8, 27}, 'Z', 2, 80, Expert | Bullet | ADown | Turbo | High, 1562, 301, 2877},
    {"SUSAN KRAMER", "TULIPS", 20, "HOLLAND, MI", "01-06-94", {1992, 4, 18}, 'Y', 1, 80, Bell | Feeds | Bullet | Ques, 112, 5, 47},
    {"NORTH COUNTY BBS", "NETMAIL", 100, "NORTH RICHLAND HILLS, TX", "01-14-94", {1990, 12, 1}, 'Z', 1, 80, Expert | ADown | Mail | Turbo, 4012, 877, 690},
    {"FRANK DIMARCO", "CANNOLI", 30, "SAINT CLAIR SHORES, MI", "01-08-94", {1991, 7, 15}, 'A', 1, 79, Feeds | HiLite, 254, 17, 133},
    {"BARBARA LEE CHUNG", "", 20, "RANCHO PALOS VERDES, CA", "12-19-93", {1992, 12, 24}, 'K', 2, 80, Bell | Feeds | Bullet, 38, 0, 11},
    {"VERNON HOLLIS", "GONEFISHIN", 0, "MOBILE, AL", "03-11-92", {1991, 1, 3}, 'X', 1, 80, Feeds, 23, 1, 7},
    {"ANTHONY J DELUCA", "COSYSOP", 32767, "ELIZABETH, NJ", "01-14-94", {1990, 3, 5}, 'Z', 2, 80, Expert | Bullet | ADown | HiLite | Turbo, 3390, 1045, 12873},
    {"KIMBERLY NGUYEN", "PHOCHIEN", 20, "SAN JOSE, CA", "01-12-94", {1993, 5, 5}, 'Y', 2, 79, Bell | Expert | Feeds, 82, 6, 52},
    {"RAYMOND CARTWRIGHT", "ROSEBUD", 10, "CHEYENNE, WY", "11-02-93", {1993, 10, 31}, 'N', 0, 80, Upper | Feeds, 7, 0, 0},
    {"DOROTHY PEMBERTON", "CARDINAL", 30, "RICHMOND, VA", "01-07-94", {1991, 9, 9}, 'C', 1, 80, Bell | Feeds | Bullet | Ques | Mail, 461, 12, 98},
    {"MICHAEL O SULLIVAN", "CLOVER", 20, "BOSTON, MA", "01-13-94", {1992, 3, 17}, 'Z', 2, 80, Expert | Bullet | Turbo, 329, 28, 410},
    {"GLORIA STEIN", "MAHJONG", 20, "TEANECK, NJ", "12-30-93", {1992, 6, 6}, 'X', 1, 79, Bell | Feeds, 61, 2, 17},
    {"LEROY JACKSON", "TRUMPET", 50, "NEW ORLEANS, LA", "01-11-94", {1991, 4, 22}, 'W', 2, 80, Expert | Feeds | Bullet | HiLite, 596, 44, 388},
    {"SHARON K WHITAKER", "QUILTING", 20, "LANCASTER, PA", "01-04-94", {1993, 1, 19}, 'A', 0, 80, Bell | Nulls | Feeds | Ques, 45, 0, 8},
    {"DENNIS PARK", "TAEKWONDO", 30, "FORT LEE, NJ", "01-09-94", {1992, 2, 2}, 'Y', 2, 80, Expert | Bullet | ADown, 188, 15, 201},
    {"ZEPHYR", "WINDSONG", 10, "BOULDER, CO", "12-12-93", {1993, 11, 11}, 'G', 1, 80, Bell | Bit6, 19, 0, 4},
    {"CHARLES W BANKS", "LEDGER", 20, "HARTFORD, CT", "01-10-94", {1991, 11, 8}, 'K', 1, 79, Feeds | Bullet | Mail, 67 + 256, 3, 29},
    {"ROSA MARTINEZ", "FLAMENCO", 20, "ALBUQUERQUE, NM", "01-02-94", {1993, 3, 3}, 'Z', 2, 80, Bell | Expert | Feeds, 54, 1, 36},
    {"BILLY RAY TATUM", "PICKUP", 10, "AMARILLO, TX", "08-14-93", {1993, 8, 2}, 'X', 0, 80, Upper | Feeds, 3, 0, 0},
    {"SAMUEL ABERNATHY", "WHISKERS", 20, "CHATTANOOGA, TN", "01-12-94", {1992, 9, 14}, 'C', 1, 80, Bell | Feeds | Bullet, 277, 6, 77},
    {"EDDIE \"SPARKY\" MALONE", "VOLTAGE", 30, "SCRANTON, PA", "01-08-94", {1992, 7, 20}, 'Y', 2, 80, Expert | Bullet | HiLite | Turbo, 402, 35, 289},
    {"JUDITH ANN ROWE", "MARIGOLD", 20, "DES MOINES, IA", "12-27-93", {1991, 5, 30}, 'N', 1, 79, Bell | Nulls | Feeds | Ques, 88, 0, 12},
    {"HAROLD FENWICK", "CROSSWORD", 10, "BURLINGTON, VT", "10-05-93", {1993, 6, 18}, 'A', 0, 80, Feeds, 16, 0, 2},
    {"MARGARET ELIZABETH VANDERHOEVEN", "TEAPOT", 20, "GRAND RAPIDS, MI", "01-06-94", {1992, 10, 10}, 'W', 1, 80, Bell | Feeds | Bullet | Mail, 124, 3, 45},
    {"KEVIN BRADSHAW", "MODEM2400", 50, "OMAHA, NE", "01-14-94", {1991, 8, 8}, 'Z', 2, 80, Expert | Bullet | ADown | Turbo, 1187, 96, 941},
    {"ELEANOR PRICE", "ROSES", 20, "SAVANNAH, GA", "01-01-94", {1993, 12, 1}, 'K', 2, 79, Bell | Feeds | Ques, 26, 0, 9},
    {"JOHN SMITH", "JOHNNY", 10, "PORTLAND, OR", "01-05-94", {1993, 10, 4}, 'X', 1, 80, Feeds | Bullet, 31, 1, 14},
    {"OSCAR LINDQVIST", "HERRING", 20, "DULUTH, MN", "12-22-93", {1992, 1, 29}, 'Y', 1, 80, Expert | Feeds | Bullet, 92, 7, 58},
    {"PAULA GRIMES", "NEEDLEPOINT", 20, "TOPEKA, KS", "01-11-94", {1991, 12, 12}, 'C', 0, 80, Bell | Nulls | Upper | Feeds, 157, 2, 26},
    {"VICTOR M SALAZAR", "GUITARRA", 30, "EL PASO, TX", "01-13-94", {1992, 4, 4}, 'Z', 2, 80, Expert | Bullet | ADown | HiLite | Bit6 | High, 345, 40, 512},
    {"WANDA FLETCHER", "BLUEBIRD", 20, "BIRMINGHAM, AL", "01-03-94", {1993, 2, 9}, 'A', 1, 79, Bell | Feeds, 85, 0, 3},
    {"GREGORY HUANG", "CIRCUIT", 50, "SUNNYVALE, CA", "01-14-94", {1990, 10, 16}, 'W', 2, 80, Expert | Bullet | ADown | Ques | Turbo, 2210, 388, 1733},
    {"NANCY JO PERKINS", "PUMPKIN", 20, "LAFAYETTE, IN", "12-15-93", {1992, 10, 31}, 'N', 0, 80, Bell | Nulls | Feeds | Bullet, 49, 1, 5},
    {"ARTHUR BELLAMY", "SYSOP2", 255, "SPRINGFIELD, IL", "01-14-94", {1990, 3, 2}, 'Z', 2, 80, Expert | Bullet | ADown | Mail | HiLite | Turbo, 1999, 250, 800},
    {"TERESA MORENO", "PALOMA", 20, "FRESNO, CA", "01-07-94", {1993, 4, 27}, 'Y', 2, 79, Bell | Feeds | Bullet, 58, 4, 30},
    {"CLIFFORD DUNN", "TRACTOR", 10, "AMES, IA", "11-19-93", {1993, 11, 2}, 'X', 0, 80, Upper | Feeds, 5, 0, 1},
    {"IRENE KOWALCZYK", "PIEROGI", 20, "TOLEDO, OH", "01-10-94", {1992, 2, 25}, 'K', 1, 80, Bell | Feeds | Ques | Mail, 133, 3, 41},
    {"MARCUS L WASHINGTON", "JAZZMAN", 30, "BALTIMORE, MD", "01-12-94", {1991, 6, 1}, 'Z', 2, 80, Expert | Bullet | HiLite, 612, 53, 477},
    {"BETTY HOLLOWAY", "GARDENIA", 20, "KNOXVILLE, TN", "12-29-93", {1993, 5, 16}, 'C', 1, 79, Bell | Feeds, 44, 0, 7},
    {"STANLEY RUTKOWSKI", "KIELBASA", 255, "MILWAUKEE, WI", "01-14-94", {1990, 5, 1}, 'Y', 2, 80, Expert | Bullet | ADown | Turbo, 2577, 640, 1320},
    {"JANET COLLIER", "BOOKWORM", 20, "ITHACA, NY", "01-04-94", {1992, 9, 1}, 'A', 1, 80, Bell | Feeds | Bullet | Ques, 82 + 512, 10, 66},
    {"ROGER TILLMAN", "FASTBALL", 20, "LOUISVILLE, KY", "01-09-94", {1993, 3, 22}, 'W', 2, 80, Expert | Feeds, 71, 2, 23},
    {"YOLANDA PIERCE", "SUNFLOWER", 10, "WICHITA, KS", "10-28-93", {1993, 8, 30}, 'N', 0, 79, Bell | Nulls | Feeds, 11, 0, 0},
    {"DOUGLAS MCKENZIE", "HIGHLAND", 40, "PITTSBURGH, PA", "01-13-94", {1991, 3, 3}, 'X', 1, 80, Expert | Bullet | ADown | HiLite, 877, 61, 655},
    {"ALICE FAIRBANKS", "PENGUIN", 20, "ANCHORAGE, AK", "01-06-94", {1992, 12, 5}, 'z', 2, 80, Bell | Feeds | Bullet | Mail | Turbo, 103, 8, 71},
    {"HOWARD GREENE", "CHECKMATE", 20, "NASHUA, NH", "01-11-94", {1993, 6, 6}, 'Y', 1, 80, Expert | Feeds | Bullet | Ques, 64, 1, 28},
};
// clang-format on

void PutText(UserRecord& record, std::size_t offset, int width, std::string_view text) {
  // Runs over the field's width, not the text's length, so exactly width bytes are written.
  // Shorter text is padded with blanks, empty text gives a blank field, and longer text is cut
  // without a warning. No terminating zero is stored.
  for (int i = 0; i < width; ++i)
    record.bytes[offset + static_cast<std::size_t>(i)] =
        i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{' '};
}

// Low byte first, as the board stores its integers.
void PutWord(UserRecord& record, std::size_t offset, int value) {
  // The conversion keeps the value modulo 65536 and reports nothing, so 65536 would be stored as
  // 0. For example, 2841 is 0x0B19 and is written as 19 0B.
  const auto word = static_cast<std::uint16_t>(value);
  record.bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
  record.bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

// High byte first: 7 bits of years since 1980, 4 of month, 5 of day.
void PutPackedDate(UserRecord& record, std::size_t offset, Date date) {
  // The shifts bind tighter than |, so the three parts land in separate bit ranges. {1990, 3, 2}
  // gives 10 << 9 = 5120, 3 << 5 = 96 and 2, together 5218 or 0x1462, written as 14 62. A year
  // past 2107 would need a 17th bit, which the casts to bytes drop.
  const int packed = (date.year - 1980) << 9 | date.month << 5 | date.day;
  record.bytes[offset] = static_cast<std::uint8_t>(packed >> 8);
  record.bytes[offset + 1] = static_cast<std::uint8_t>(packed & 0xFF);
}

// A fixed-seed linear congruential generator, so every run writes the same file.
std::uint8_t NextFiller(std::uint32_t& state) {
  // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on any
  // platform. The new state goes back to the caller, and the next call continues from it.
  state = state * 1103515245u + 12345u;
  // Takes bits 16 to 23 because the low bits of a generator with a power-of-two modulus repeat
  // after very short cycles.
  return static_cast<std::uint8_t>(state >> 16);
}

// Builds one complete record, drawing 28 filler bytes from the shared state: 9 in the first loop
// and 19 in the second. A record's filler therefore depends on its place in the table, and
// inserting a caller changes the filler of the records after it.
UserRecord MakeRecord(const Caller& caller, std::uint32_t& filler) {
  UserRecord record;
  // Bytes vx does not interpret: 50-51, 60-61, 86-104, 119-121, 126-127.
  for (std::size_t i : {50, 51, 60, 61, 119, 120, 121, 126, 127})
    record.bytes[i] = NextFiller(filler);
  // Drawn after bytes 119 to 127 although it lies before them. Swapping the two loops would change
  // the output.
  for (std::size_t i = 86; i <= 104; ++i) record.bytes[i] = NextFiller(filler);

  vx::SetUserName(record, caller.name);
  // The password must end before byte 46, where the level starts; the level is written afterwards
  // and would overwrite a longer field.
  PutText(record, 31, vx::PasswordWidth, caller.password);
  PutWord(record, 46, caller.level);
  PutWord(record, 48, caller.calls);
  record.bytes[52] = static_cast<std::uint8_t>(caller.protocol);
  record.bytes[53] = static_cast<std::uint8_t>(caller.graphics);
  PutWord(record, 54, caller.margin);
  PutWord(record, 56, caller.flags);
  // The one two-byte value here stored high byte first, so PutWord cannot replace this call.
  PutPackedDate(record, 58, caller.subscribed);
  // The field has room only for bytes 62 to 85, as filler already stands from 86 on. That is 24
  // characters, exactly the length of "NORTH RICHLAND HILLS, TX".
  PutText(record, 62, vx::CityStateWidth, caller.city);
  PutText(record, 105, vx::LastCallWidth, caller.lastCall);  // 8 characters, then 6 blanks
  // Downloads come first in the file, the reverse of their order in Caller, so these two offsets
  // must not be swapped to match the struct.
  PutWord(record, 122, caller.downloads);
  PutWord(record, 124, caller.uploads);
  return record;
}

}  // namespace

// Returns 0 when the file was written, 1 when it could not be, and 2 for a wrong number of
// arguments, in which case no file is touched.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_users PATH\n");
    return 2;
  }
  // Binary mode keeps a byte of value 10 from being expanded to a CR and LF pair on systems that
  // translate text, which would shift the later records. An existing file is replaced. A failed
  // open is not tested here: it leaves the stream in a failed state, the writes then do nothing,
  // and the test after close reports it.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  // Set once, outside the loop, so the sequence runs on from record to record; resetting it for
  // each caller would give them identical filler.
  std::uint32_t filler = 19940114u;
  for (const Caller& caller : Callers) {
    const UserRecord record = MakeRecord(caller, filler);
    // Records follow one another with no header or separator, so a record's position in the file
    // is its table index times the record size.
    out.write(reinterpret_cast<const char*>(record.bytes.data()),
              static_cast<std::streamsize>(record.bytes.size()));
  }
  // Closing flushes what is still buffered, so an error such as a full disk shows in the test
  // below. Left to the destructor, it would come after the exit code was chosen.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_sample_users: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
