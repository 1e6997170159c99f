#!/usr/bin/env bash
# CheckLinks.sh against a small tree made here: every kind of broken link is reported with its
# file and line, and nothing else is (links in code, web addresses, good files, folders,
# pictures and headings pass). Usage: CheckLinksTest.sh CHECKLINKS_SCRIPT
set -uo pipefail
check=$(realpath "$1")
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/docs/pictures" "$tree/build/stale" "$tree/src"
: >"$tree/docs/pictures/tab.png"
: >"$tree/src/Reader.cpp"
cat >"$tree/README.md" <<'MD'
# A map

## Set-up (Debian 12)

[guide](docs/guide.md), [its section](docs/guide.md#where-palette555-is),
[here](#set-up-debian-12), [the code](src/Reader.cpp), [a folder](src/),
![tab](docs/pictures/tab.png), [web](https://example.org/missing.md), [mail](mailto:a@b.c).
`[in code](missing-in-code.md)` stays unread.

```
[in a fence](missing-in-fence.md)
```

[gone](docs/gone.md) and ![no picture](docs/pictures/none.png)
[bad section](docs/guide.md#no-such-heading) and [bad own section](#nowhere)
<img src="docs/pictures/also-none.png" alt="">

[ref]: src/Missing.cpp
MD
cat >"$tree/docs/guide.md" <<'MD'
# Guide

## Where `Palette.555` is

Back to [the map](../README.md#a-map) and [again](../README.md#set-up-debian-12).
MD
# A build folder's own Markdown is not the project's.
echo '[stale](nothing.md)' >"$tree/build/stale/notes.md"

failures=0
output=$(bash "$check" "$tree" 2>&1)
status=$?
expected="README.md:14: no such file or folder: docs/gone.md
README.md:14: no such file or folder: docs/pictures/none.png
README.md:15: no heading for #no-such-heading in docs/guide.md
README.md:15: no heading for #nowhere in README.md
README.md:16: no such file or folder: docs/pictures/also-none.png
README.md:18: no such file or folder: src/Missing.cpp
6 broken link(s) in the Markdown files"
if [ "$status" -eq 0 ]; then
  echo "FAIL: the broken links passed" >&2
  failures=$((failures + 1))
fi
if [ "$output" != "$expected" ]; then
  echo "FAIL: reported:" >&2
  echo "$output" >&2
  echo "expected:" >&2
  echo "$expected" >&2
  failures=$((failures + 1))
fi

# Mended, the same tree passes.
sed -i '14,18d' "$tree/README.md"
if ! output=$(bash "$check" "$tree" 2>&1); then
  echo "FAIL: good links were refused:" >&2
  echo "$output" >&2
  failures=$((failures + 1))
fi
((failures == 0)) || exit 1
echo "CheckLinks.sh reports each broken link and passes good ones"
