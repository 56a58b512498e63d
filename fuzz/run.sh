#!/usr/bin/env bash
# Builds the fuzz target with clang in BUILD_DIR and runs it for SECONDS (default 60).
# Fails on any crash, leak, timeout, out-of-memory or sanitizer report.
#   fuzz/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-build-fuzz}")
seconds=${2:-60}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is needed (libFuzzer)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTELVOR_FUZZ=ON -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$build" --target telvor_fuzz -j"$jobs"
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

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
limits=(-timeout=10 -rss_limit_mb=2048 -detect_leaks=1 -max_len=8192)

# Inputs that once broke a run must keep passing.
if compgen -G "$root/fuzz/regressions/*" >/dev/null; then
  echo "fuzz: replaying fuzz/regressions"
  "$fuzzer" "${limits[@]}" "$root"/fuzz/regressions/* 2>&1 | { grep -v '^telvor: ' || true; }
fi

echo "fuzz: running for ${seconds}s"
# The runs' own diagnostics ("telvor: ..." on standard error, one for almost every input)
# are left out; the fuzzer's and the sanitizers' lines stay.
"$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$corpus" "$seeds" 2>&1 | { grep -v '^telvor: ' || true; }
