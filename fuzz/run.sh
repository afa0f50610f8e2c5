#!/usr/bin/env bash
# Builds the tune-file reader's fuzz target with clang and runs it for the
# given number of seconds (default 60). Any crash, leak or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
out=build-fuzz
mkdir -p "$out" "$out/corpus"
srcs=(fuzz/tune_reader_fuzz.cpp Comparison/tunefile/*.cpp platform/*.cpp platform/doubles/recording_message_box.cpp)
clang++ -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${srcs[@]}" -o "$out/tune_reader_fuzz"
# Seed with a valid minimal tune file so the fuzzer starts past the header checks.
python3 - "$out/corpus/minimal.kora" <<'PY'
import struct, sys, zlib
body = struct.pack('<III', 0xDEADBEEF, 4, 12) + struct.pack('<iii', 239, 4, 4728) + bytes(4716)
body += struct.pack('<III', 0xFF000000, 1, 16)
open(sys.argv[1], 'wb').write(body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF))
PY
"$out/tune_reader_fuzz" -max_total_time="$seconds" -max_len=400000 -rss_limit_mb=4096 "$out/corpus"
