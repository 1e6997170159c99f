#!/usr/bin/env bash
# Ctrl-C under Wine: a program replacing two files is interrupted (Wine turns SIGINT into a
# console Ctrl-C event); its temporary files must be gone and the old file untouched.
# Usage: interrupt-test.sh WINE_LOADER CHILD_EXE
set -euo pipefail
wine=$1
child=$2
work=$(mktemp -d)
log_file=$(mktemp)
trap 'rm -rf "$work" "$log_file"' EXIT
printf 'old content\n' >"$work/out.bin"
export WINEDEBUG=-all

# Wine maps drive Z: to /.
"$wine" "$child" "Z:${work//\//\\}" >"$log_file" 2>&1 &
pid=$!
for _ in $(seq 300); do
  grep -q ready "$log_file" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q ready "$log_file"; then
  echo "the child did not start:"; cat "$log_file"; exit 1
fi
entries=$(ls -A "$work" | wc -l)
kill -INT "$pid"
wait "$pid" || true
log=$(cat "$log_file")
status=0
[ "$entries" -eq 3 ] || { echo "expected out.bin and two temporary files before, found $entries"; status=1; }
if [ "$(ls -A "$work")" != "out.bin" ]; then
  echo "left behind:"; ls -A "$work"; status=1
fi
[ "$(cat "$work/out.bin")" = "old content" ] || { echo "out.bin was changed"; status=1; }
case $log in *"not interrupted"*) echo "the child was not interrupted"; status=1 ;; esac
[ $status -eq 0 ] && echo "temporary files removed on Ctrl-C, out.bin untouched"
exit $status
