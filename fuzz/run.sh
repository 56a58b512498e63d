#!/usr/bin/env bash
# Builds the fuzz targets with clang in BUILD_DIR and runs the whole-run target for SECONDS
# (default 60), then each binary log reader's target and the ADIF readers' for READER_SECONDS
# (default 15).
# Fails on any crash, leak, timeout, out-of-memory or sanitizer report.
#   fuzz/run.sh [BUILD_DIR] [SECONDS] [READER_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-build-fuzz}")
seconds=${2:-60}
reader_seconds=${3:-15}
readers=(zlog_binary ctestwin_binary adif)
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is needed (libFuzzer)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTELVOR_FUZZ=ON -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$build" --target telvor_fuzz "${readers[@]/%/_fuzz}" -j"$jobs"
fuzzer=$build/fuzz/telvor_fuzz

# Seeds: every example log behind a few sets of control bytes (see run_fuzz.cc), and the
# hand-made inputs of fuzz/corpus. The corpus that grows during the run stays in the build
# folder, so a later run goes on from it.
seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts"
prefixes=(
  '\x00\x00\x00\x00\x00\x00'  # no options
  '\x03\x20\x00\x00\x00\x00'  # -D -M -TC10
  '\x1c\x02\x40\x05\x00\x01'  # -W -0 -ST -AHR -Z5, the log named without .txt
  '\xa0\x01\xc0\x00\x05\x02'  # -X -P -2 -Z0 -U5, with the reports already there
  '\x40\x04\x20\x00\x00\x00'  # -IO -O --utf8
)
for log in "$root"/examples/*.txt; do
  [ -f "$log" ] || continue
  for i in "${!prefixes[@]}"; do
    { printf "${prefixes[$i]}"; cat "$log"; } >"$seeds/$(basename "$log" .txt)-$i"
  done
done
if compgen -G "$root/fuzz/corpus/*" >/dev/null; then cp "$root"/fuzz/corpus/* "$seeds"/; fi

# The binary logs' seeds: a few records of each log of the ten-format contest, their counts
# set to the records kept. The whole runs take them too, behind no options.
formats=$root/tests/data/formats/allja1
binary_seeds=$build/fuzz-seeds-binary
rm -rf "$binary_seeds"
mkdir -p "$binary_seeds"
if [ -f "$formats/allja1.zlo" ]; then
  head -c $((256 * 6)) "$formats/allja1.zlo" >"$binary_seeds/zlo-first"
  # The last QSOs are FT4/FT8 ones whose times carry seconds.
  { head -c 256 "$formats/allja1.zlo"; tail -c $((256 * 3)) "$formats/allja1.zlo"; } \
    >"$binary_seeds/zlo-last"
fi
if [ -f "$formats/allja1.zlox" ]; then
  { printf 'ZLOX\x05\x00\x00\x00'; head -c $((384 * 6)) "$formats/allja1.zlox" | tail -c +9; } \
    >"$binary_seeds/zlox-first"
fi
if [ -f "$formats/allja1.lg8" ]; then
  { printf '\x05\x00'; head -c $((16 + 5 * 170 - 2)) "$formats/allja1.lg8" | tail -c +3
    tail -c 704 "$formats/allja1.lg8"; } >"$binary_seeds/lg8-first"
fi
# The ADIF logs' first four QSOs, the ADX closed again (the ADIF target reads both forms).
if [ -f "$formats/allja1.adi" ]; then
  head -n 47 "$formats/allja1.adi" >"$binary_seeds/adi-first"
fi
if [ -f "$formats/allja1.adx" ]; then
  { head -n 54 "$formats/allja1.adx"; printf '</RECORDS>\n</ADX>\n'; } >"$binary_seeds/adx-first"
fi
for seed in "$binary_seeds"/*; do
  [ -f "$seed" ] || continue
  { printf '\x00\x00\x00\x00\x00\x00'; cat "$seed"; } >"$seeds/binary-$(basename "$seed")"
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
limits=(-timeout=10 -rss_limit_mb=2048 -detect_leaks=1 -max_len=8192)

# Inputs that once broke a run must keep passing.
if compgen -G "$root/fuzz/regressions/*" >/dev/null; then
  echo "fuzz: replaying fuzz/regressions"
  "$fuzzer" "${limits[@]}" "$root"/fuzz/regressions/* 2>&1 | { grep -v '^telvor: ' || true; }
fi

echo "fuzz: whole runs for ${seconds}s"
# The runs' own diagnostics ("telvor: ..." on standard error, one for almost every input)
# are left out; the fuzzer's and the sanitizers' lines stay.
"$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$corpus" "$seeds" 2>&1 | { grep -v '^telvor: ' || true; }

# Each reader's target alone: its own corpus beside the whole runs'. The readers write nothing,
# so their output is the fuzzer's and the sanitizers' only.
for reader in "${readers[@]}"; do
  reader_corpus=$build/fuzz-corpus-$reader
  mkdir -p "$reader_corpus"
  echo "fuzz: $reader for ${reader_seconds}s"
  "$build/fuzz/${reader}_fuzz" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 -max_len=16384 \
    -max_total_time="$reader_seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$reader_corpus" "$binary_seeds"
done
