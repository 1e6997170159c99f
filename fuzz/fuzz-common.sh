# Sourced by scripts/fuzz-short.sh and scripts/fuzz-long.sh: builds the fuzz targets into
# $build_dir and runs one of them. Not meant to be run on its own.

# Each target with the longest input it needs (a height-170 IMG file is 54,156 bytes).
fuzz_targets=(fuzz_img_load fuzz_img_import fuzz_name_import fuzz_palette fuzz_circuits_bin
              fuzz_mask_engine fuzz_png_read fuzz_remap fuzz_editor_palette fuzz_file_kind)
declare -A fuzz_max_len=([fuzz_img_load]=55000 [fuzz_img_import]=2048 [fuzz_name_import]=4096
                         [fuzz_palette]=1100 [fuzz_circuits_bin]=4600 [fuzz_mask_engine]=512
                         [fuzz_png_read]=65536 [fuzz_remap]=4096 [fuzz_editor_palette]=8192
                         [fuzz_file_kind]=150000)
# The seed corpus folder of each target, as quarnel_make_corpus names it.
declare -A fuzz_corpus=([fuzz_img_load]=img_load [fuzz_img_import]=img_import
                        [fuzz_name_import]=name_import [fuzz_palette]=palette
                        [fuzz_circuits_bin]=circuits_bin [fuzz_mask_engine]=mask_engine
                        [fuzz_png_read]=png_read [fuzz_remap]=remap
                        [fuzz_editor_palette]=editor_palette [fuzz_file_kind]=file_kind)

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# fuzz_final_lines <log>: what libFuzzer printed at the end of a run (its DONE line and its
# final statistics), or the line that ended it early.
fuzz_final_lines() {
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::|==[0-9]+== ?ERROR|SUMMARY:|Done [0-9]+ runs)' "$1" || true
}

# The fuzz build, CMakePresets.json's "fuzz": build-fuzz/, with clang.
build_dir=build-fuzz

fuzz_build() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --parallel "$(nproc)"
  rm -rf "$build_dir/seeds"
  "$build_dir/fuzz/quarnel_make_corpus" "$build_dir/seeds"
  mkdir -p "$build_dir/artifacts"
}

# fuzz_run <target> <seconds> <seed> <work corpus folder>: new inputs go to the work corpus,
# a finding to $build_dir/artifacts/. Fails when the target found something.
fuzz_run() {
  local target=$1 seconds=$2 seed=$3 work=$4
  local binary="$build_dir/fuzz/$target"
  if [ ! -x "$binary" ]; then
    # A target that silently stopped being built must not pass for one that ran.
    echo "$target FAILED: $binary was not built"
    return 1
  fi
  mkdir -p "$work"
  echo "== $target: $seconds s"
  mkdir -p "$build_dir/logs"
  local log="$build_dir/logs/$target.log" result=0
  "$binary" -seed="$seed" -max_total_time="$seconds" -max_len="${fuzz_max_len[$target]}" \
            -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$build_dir/artifacts/$target-" \
            "$work" "$build_dir/seeds/${fuzz_corpus[$target]}" >"$log" 2>&1 || result=$?
  fuzz_final_lines "$log"
  if [ $result -ne 0 ]; then
    echo "$target FAILED (exit $result); the end of $log:"
    tail -n 60 "$log"
  fi
  return $result
}
