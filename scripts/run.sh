#!/usr/bin/env bash
# Installs what is missing, builds, writes the example tunes and the example
# legacy tree where they are not there yet (a tuner's saved edits to them are
# kept) and starts Tunediff ("scripts/run.sh tuneconv" starts Tuneconv instead).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNE_BUILD_TESTS=OFF -DTUNE_BUILD_BENCH=OFF
cmake --build build
if [ -x build/tools/make_examples ]; then
  build/tools/make_examples examples
  echo "Example tunes are in $(pwd)/examples"
fi
case "${1:-tunediff}" in
  tuneconv) exec build/Converter/Tuneconv ;;
  *) exec build/Comparison/Tunediff ;;
esac
