// The bulletin as a web page for the board's site: one self-contained
// UTF-8 HTML document with its style inline, no script and nothing
// fetched from elsewhere. Every text of a record or of the command line
// is escaped, so a user named <SCRIPT> is shown as those characters; code
// page 437 bytes are shown as vx's screen shows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/bulletin/bulletin_options.h"
#include "cli/bulletin/bulletin_ranking.h"
#include "cli/stats/user_stats.h"

namespace vx::cli {

// The page: the board's name (code page 437; "Bulletin" when empty) as its
// title and heading, then each section in the order given as a heading
// and a table (rank, name, city/state, count or date) of at most `top`
// users; with `charts`, the stats command's picture inline after them.
// Each section is a <section id="WORD"> with the --sections word, each
// ranked user a <tr class="user">.
std::string BulletinHtml(const BulletinRankings& rankings,
                         const std::vector<BulletinSection>& sections, std::string_view title,
                         int top, const UserStats* charts);

}  // namespace vx::cli
