#!/usr/bin/env bash
# The bash completion of vxutil against the built program:
#   completion_test.sh COMPLETION_FILE VXUTIL
# Each case types a command line (the last word is the one being completed)
# and names the completions it must offer, in any order.
set -uo pipefail
completion=$(realpath "$1")
vxutil=$(realpath "$2")
set -f  # the wanted lists are split at blanks, never globbed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/reports"
touch "$work/USERS" "$work/users.old" "$work/VX.CFG"
cd "$work" || exit 1

# shellcheck source=/dev/null
source "$completion"
# The completion's command name as typed: the program by its path.
complete -F _vxutil "$vxutil"

# The words, sorted, on one line.
Sorted() {
  (($# == 0)) || printf '%s\n' "$@" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
check() {
  local want=$1
  shift
  COMP_WORDS=("$vxutil" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _vxutil
  local got
  got=$(Sorted "${COMPREPLY[@]}")
  want=$(Sorted $want)
  if [[ $got != "$want" ]]; then
    echo "FAIL: vxutil $*|  offered [$got], wanted [$want]"
    failures=$((failures + 1))
  fi
}

# The first word: every command and the two program options.
check "export csv json list report show check stats diff print bulletin help --help --version" ""
check "csv check" c
check "diff" d
check "--version" --v
# help: the commands.
check "list" help l
check "export csv json list report show check stats diff print bulletin help" help ""
check "show stats" help s
# Each command's own options, and only those.
check "--sort" list --s
check "" export --s
check "--users --utf8" show --u
check "--desc" report --level 10 --d
check "--called-since --called-before" json --called-
check "--all" csv --a
# --version, which has no short form, after the command as before it.
check "--version" list --v
check "--version" diff --v
# stats: its filters and its own options; --svg wants a FILE.
check "--chart --called-since --called-before" stats --c
check "--json" stats --j
check "--svg" stats --s
check "" list --svg
check "USERS" stats --svg U
check "reports" stats --all --svg r
# diff: its --json, and file names for OLD and NEW.
check "--json" diff --j
# diff refuses --users: not offered.
check "" diff --u
check "--output" diff USERS --o
check "users.old" diff u
check "USERS" diff users.old U
check "" show U
# print: the report's options and --printer, whose DEST is no file name.
check "--printer" print --p
check "--sort" print --s
check "" print --printer ""
check "" print U
# bulletin: its filters and its own options; --template and --exclude-file
# want a FILE, the others any value.
check "bulletin" b
check "--top --title --template" bulletin --t
check "--exclude --exclude-file" bulletin --ex
check "--chart --called-since --called-before" bulletin --c
check "--ansi --all" bulletin --a
check "" bulletin --svg
check "USERS" bulletin --template U
check "reports" bulletin --html --exclude-file r
check "" bulletin --exclude ""
check "" bulletin --sections ""
check "" bulletin U
# A FILE value: file names, also after the short option and after "=".
check "USERS users.old VX.CFG reports" report --users ""
check "USERS" list -u U
check "reports" export --output = r
check "VX.CFG" csv -o V
# Any other value: nothing to offer.
check "" list --level ""
check "" export --name ""
# No such command: no options.
check "" bogus --u
# The options of every command before the command, then the command.
check "--users --utf8" -u USERS show --u
check "export" --users USERS --output=out e
check "--sort" -o out list --s
check "users.old" --users u
check "--users" --u
check "--output" -o out --o
check "list" -u USERS help l

if ((failures > 0)); then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
