#!/usr/bin/env bash
# Every relative link and picture in the project's Markdown files leads somewhere: the file or
# folder it names exists, and a "#section" names a heading of the file it points into (as the
# repository's web view makes a heading's anchor: lower case, punctuation dropped, blanks as
# "-", a repeated heading numbered). Links to web addresses are not followed.
# Usage: CheckLinks.sh FOLDER: every *.md under FOLDER, build folders and hidden ones left out.
set -uo pipefail
export LC_ALL=C.UTF-8
root=$(realpath "$1") || exit 2
cd "$root" || exit 2

# anchors FILE: the anchors its headings and its explicit ids give, one a line.
anchors() {
  awk '/^[ \t]*(```|~~~)/ { fence = !fence; next }
       !fence && /^#+[ \t]/ { print }' "$1" |
    sed -E 's/^#+[ \t]+//; s/[ \t]+#+[ \t]*$//; s/\[([^]]*)\]\([^)]*\)/\1/g; s/.*/\L&/;
            s/[^[:alnum:] _-]//g; s/ /-/g' |
    awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
  grep -oE '<a (id|name)="[^"]+"' "$1" | sed -E 's/^<a (id|name)="//; s/"$//' || true
}

# targets FILE: "LINE<TAB>TARGET" for each link, picture, HTML src/href and reference
# definition outside code.
targets() {
  awk '
    /^[ \t]*(```|~~~)/ { fence = !fence; next }
    fence { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      rest = line
      while (match(rest, /\]\([^)]*\)/)) {
        target = substr(rest, RSTART + 2, RLENGTH - 3)
        sub(/^[ \t]+/, "", target)
        sub(/[ \t].*$/, "", target)
        sub(/^</, "", target)
        sub(/>$/, "", target)
        print FNR "\t" target
        rest = substr(rest, RSTART + RLENGTH)
      }
      rest = line
      while (match(rest, /(src|href)="[^"]*"/)) {
        target = substr(rest, RSTART, RLENGTH)
        sub(/^[a-z]+="/, "", target)
        sub(/"$/, "", target)
        print FNR "\t" target
        rest = substr(rest, RSTART + RLENGTH)
      }
      if (match(line, /^[ \t]*\[[^]]+\]:[ \t]*[^ \t]+/)) {
        target = substr(line, RSTART, RLENGTH)
        sub(/^[ \t]*\[[^]]+\]:[ \t]*/, "", target)
        print FNR "\t" target
      }
    }' "$1"
}

failures=0
checked=0
while IFS= read -r -d '' file; do
  file=${file#./}
  folder=$(dirname "$file")
  while IFS=$'\t' read -r line target; do
    [ -n "$target" ] || continue
    # Web addresses and mail: not followed.
    [[ $target =~ ^[A-Za-z][A-Za-z0-9+.-]*: || $target == //* ]] && continue
    checked=$((checked + 1))
    path=${target%%#*}
    anchor=
    [[ $target == *"#"* ]] && anchor=${target#*#}
    path=${path//%20/ }
    if [ -z "$path" ]; then
      resolved=$file
    elif [[ $path == /* ]]; then
      resolved=${path#/}
    elif [ "$folder" = . ]; then
      resolved=$path
    else
      resolved=$folder/$path
    fi
    if [ ! -e "$resolved" ]; then
      echo "$file:$line: no such file or folder: $target" >&2
      failures=$((failures + 1))
      continue
    fi
    if [ -n "$anchor" ] && [[ $resolved == *.md ]] && [ -f "$resolved" ]; then
      if ! anchors "$resolved" | grep -xF -- "$anchor" >/dev/null; then
        echo "$file:$line: no heading for #$anchor in $resolved" >&2
        failures=$((failures + 1))
      fi
    fi
  done < <(targets "$file")
done < <(find . -mindepth 1 \( -name '.*' -o -name 'build*' \) -prune -o -name '*.md' -type f -print0 | sort -z)

if ((failures > 0)); then
  echo "$failures broken link(s) in the Markdown files" >&2
  exit 1
fi
echo "Markdown links: $checked relative links and pictures lead somewhere"
