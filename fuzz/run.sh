#!/usr/bin/env bash
# Builds the fuzz targets with clang through CMake and runs each for the given
# number of seconds (default 30). Any crash, leak or sanitizer report fails.
# Corpora and any crash input stay in build-fuzz/; temporary files go to a
# private folder there that is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
scripts/install-deps.sh
out=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTUNE_BUILD_FUZZ=ON -DTUNE_BUILD_TESTS=OFF -DTUNE_BUILD_BENCH=OFF -DTUNE_BUILD_APPS=OFF >/dev/null
cmake --build "$out" --target tune_reader_fuzz legacy_reader_fuzz

mkdir -p "$out/corpus/tune_reader" "$out/corpus/legacy_reader" "$out/artifacts"
# Seeds past the header checks: a minimal tune file, and a legacy Sensor file.
python3 - "$out/corpus" <<'PY'
import struct, sys, zlib
d = sys.argv[1]
body = struct.pack('<III', 0xDEADBEEF, 4, 12) + struct.pack('<iii', 239, 4, 4728) + bytes(4716)
body += struct.pack('<III', 0xFF000000, 1, 16)
open(d + '/tune_reader/minimal.kora', 'wb').write(body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF))
legacy = struct.pack('<III', 0x0053997F, 4, 169) + bytes(64) + struct.pack('<iii', 169, 4, 712) + bytes(700)
open(d + '/legacy_reader/sensor.dwx', 'wb').write(legacy)
PY

tmp="$(mktemp -d "$PWD/$out/tmp.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
run() {
  local name="$1" maxlen="$2"
  echo "Fuzzing $name for ${seconds}s"
  TMPDIR="$tmp" "$out/fuzz/$name" -max_total_time="$seconds" -max_len="$maxlen" -rss_limit_mb=4096 \
    -artifact_prefix="$out/artifacts/$name-" -print_final_stats=1 "$out/corpus/${name%_fuzz}" 2>"$out/$name.log" ||
    { tail -n 60 "$out/$name.log"; return 1; }
  grep -E '^stat::number_of_executed_units' "$out/$name.log" || true
}
run tune_reader_fuzz 330000
run legacy_reader_fuzz 130000
if [ -n "$(ls -A "$tmp")" ]; then
  echo "A fuzz target left files behind:"; ls -A "$tmp"; exit 1
fi
