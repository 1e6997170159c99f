#!/bin/bash
# Runs every quarnel-cli example of the guides (README.md, docs/using.md, docs/cli.md), each
# guide's in its order in a folder of its own, so that an example the program no longer takes
# fails the test command. An example is an indented line that starts with "quarnel-cli " (with
# the lines it continues with a backslash), outside the blocks made from the subcommand table
# (their usage lines name placeholders). An example that cannot run here says why on the line
# before its block: <!-- examples not run: REASON -->. Each must end with the exit status 0 and
# print nothing on standard error; a following block that starts with "$ " is not used.
#
# Usage: RunExamples.sh SOURCE_FOLDER QUARNEL_CLI
set -u
source_folder=$1
program=$2
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The examples of one guide, one a line (continuations joined), "#skip" for a block not run.
examples() {
  awk '
    /<!-- made from / { table = 1 }
    /<!-- end of / { table = 0; next }
    /<!-- examples not run: / { skip = 1; next }
    table { next }
    /^    / {
      line = substr($0, 5)
      if (continued) { command = command " " line }
      else if (line ~ /^quarnel-cli /) { command = line }
      else { next }
      continued = sub(/ *\\$/, "", command)
      if (!continued) { print (skip ? "#skip " : "") command }
      inblock = 1
      next
    }
    /^$/ { next }
    { if (inblock) skip = 0; inblock = 0 }
  ' "$1"
}

# The files the examples name, made by quarnel-cli itself in `folder`: an IMG of black pixels on
# a palette of black, its parts, the palettes (the program's own and ./Palette.555), a track list.
make_files() {
  local folder=$1
  local cli="$folder/bin/quarnel-cli"
  (
    set -e
    cd "$folder"
    head -c 768 /dev/zero > palette.raw
    "$cli" palette-create palette.raw --palette-file bin/Palette.555 > /dev/null
    cp bin/Palette.555 Palette.555
    head -c 145152 /dev/zero > circuit.raw
    head -c 3468 /dev/zero > name.raw
    cp name.raw name_mirrored.raw
    "$cli" img-compose --image circuit.raw --name1 name.raw --name2 name_mirrored.raw \
      --output alder.img > /dev/null
    cp alder.img ridge.img
    cp alder.img track.img
    mkdir tracks
    cp alder.img tracks/alder.img
    cp alder.img tracks/ridge.img
    "$cli" img-extract alder.img --image edited.png --palette palette.png --name1 name.png \
      --name2 name_mirrored.png
    "$cli" palette-extract edited.gpl
    "$cli" circuits-write Circuits.bin --file-name alder --menu-name Ridge --id1 1 --id2 0 \
      --length 2500 --laps 3 --level 2
  ) || { echo "the example files could not be made"; return 1; }
}

for guide in README.md docs/using.md docs/cli.md; do
  folder="$work/${guide//\//_}"
  mkdir -p "$folder/bin" "$folder/data"
  # A copy of the program with its picture module, so that its own Palette.555 is the one made
  # here and nothing is written beside the build's.
  cp "$program" "$folder/bin/quarnel-cli"
  for module in "$(dirname "$program")"/libquarnel-cli-qt.so "$(dirname "$program")"/quarnel-cli-qt.dll; do
    [ -f "$module" ] && cp "$module" "$folder/bin/"
  done
  make_files "$folder" || { status=1; continue; }
  while IFS= read -r example; do
    if [[ $example == "#skip "* ]]; then
      echo "not run ($guide): ${example#\#skip }"
      continue
    fi
    error=$(cd "$folder" && PATH="$folder/bin:$PATH" XDG_DATA_HOME="$folder/data" \
      bash -c "$example" 2>&1 >/dev/null)
    code=$?
    if [ "$code" -ne 0 ] || [ -n "$error" ]; then
      echo "FAILED ($guide, exit $code): $example"
      [ -n "$error" ] && echo "$error"
      status=1
    else
      echo "ok ($guide): $example"
    fi
  done < <(examples "$source_folder/$guide")
done
exit $status
