#!/usr/bin/env bash
# The bash completion of quarnel-cli, called as bash calls it, in a folder of files made here.
# Usage: CompletionTest.sh COMPLETION_FILE QUARNEL_CLI
# Also checks that every subcommand and option that quarnel-cli's own help lists is offered, and
# nothing else, and the values of an option that takes only some, so that the completion follows
# the program (and its subcommand table) when an option is added.
set -uo pipefail
completion=$(realpath "$1")
cli=$(realpath "$2")
# shellcheck source=/dev/null
source "$completion"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# complete_words WORD... : the replies for the command line WORD..., the last word being the one
# completed, sorted, one a line.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _quarnel_cli
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect "EXPECTED LINES" WORD... : the replies must be exactly these lines.
expect() {
  local expected=$1
  shift
  local got
  got=$(complete_words "$@")
  [[ $got == "$expected" ]] || fail "'$*': expected [${expected//$'\n'/|}], got [${got//$'\n'/|}]"
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir parts "tracks dir"
touch track.img "track two.img" other.png -- --odd.img 'x*' xa.img

all_subcommands=$'circuits-read\ncircuits-write\nhelp\nimg-compose\nimg-extract\nimg-info\npalette-create\npalette-extract\npalette-show\npreview'
expect "$all_subcommands" quarnel-cli ""
expect $'img-compose\nimg-extract\nimg-info' quarnel-cli img-
expect $'--help\n--version' quarnel-cli --
expect $'--remap\n--report-colours' quarnel-cli img-compose --re
expect $'dither\nnearest' quarnel-cli img-compose --remap ""
expect 'dither' quarnel-cli img-compose --image a.png --remap = d
expect $'--name1\n--name2' quarnel-cli img-extract track.img --na
expect $'palette-create\npalette-extract\npalette-show' quarnel-cli help pal
expect '' quarnel-cli help img-info ""
expect '' quarnel-cli circuits-write --laps ""
expect $'1\n10\n11\n12\n13\n14\n15\n16' quarnel-cli preview track.img --scale 1
# Files, names with spaces whole; folders too, to go into them.
expect $'track two.img\ntrack.img\ntracks dir' quarnel-cli img-info tr
expect $'track two.img\ntrack.img\ntracks dir' quarnel-cli img-info track.img tr
expect $'other.png' quarnel-cli preview track.img -o o
# "--image=o": bash splits the word at '='.
expect $'other.png' quarnel-cli img-compose --image = o
expect $'parts' quarnel-cli img-extract track.img --output-dir p
expect $'tracks dir' quarnel-cli img-extract track.img --output-dir t
# After "--" a word starting with '-' is a file.
expect $'--odd.img' quarnel-cli img-info -- --
expect '' quarnel-cli no-such-command ""
# A wildcard in a name is not expanded.
expect $'x*\nxa.img' quarnel-cli img-info x

# The program's own lists. Its help names the subcommands in a "Subcommands:" section, one
# indented line each, and each subcommand's help its options in an "Options:" section.
program_subcommands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && /^  [a-z]/ {print $1}' |
  grep -vx help)
[[ -n $program_subcommands ]] || fail "no subcommand found in '$cli --help'"
offered=$(complete_words quarnel-cli "" | grep -vx help)
[[ $offered == "$(LC_ALL=C sort <<<"$program_subcommands")" ]] ||
  fail "subcommands offered [${offered//$'\n'/ }] differ from the program's [${program_subcommands//$'\n'/ }]"
for subcommand in $program_subcommands; do
  program_options=$("$cli" "$subcommand" --help | sed -n '/^Options:/,/^$/p' |
    grep -o -- '--[a-z0-9-]*' | LC_ALL=C sort -u)
  offered=$(complete_words quarnel-cli "$subcommand" --)
  [[ $offered == "$program_options" ]] ||
    fail "$subcommand: options offered [${offered//$'\n'/ }] differ from the program's [${program_options//$'\n'/ }]"
  # An option that takes only some values lists them as "--name <a|b>": those are offered.
  while read -r option choices; do
    offered=$(complete_words quarnel-cli "$subcommand" "$option" "")
    expected=$(tr '|' '\n' <<<"$choices" | LC_ALL=C sort)
    [[ $offered == "$expected" ]] ||
      fail "$subcommand $option: values offered [${offered//$'\n'/ }] differ from the program's [$choices]"
  done < <("$cli" "$subcommand" --help | sed -n '/^Options:/,/^$/p' |
    sed -nE 's/.*(--[a-z0-9-]+) <([a-z0-9]+(\|[a-z0-9]+)+)>.*/\1 \2/p')
done

if ((failures > 0)); then
  echo "$failures completion check(s) failed" >&2
  exit 1
fi
echo "bash completion: all checks passed"
