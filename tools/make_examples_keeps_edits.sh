#!/usr/bin/env bash
# A second run of make_examples keeps what is there (an edited tune, a link,
# the legacy tree) and writes only what is missing.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$tool" "$dir" >/dev/null
echo "a tuner's edit" >>"$dir/street_base.kora"
edited=$(md5sum <"$dir/street_base.kora")
rm "$dir/street_tuned.kora"
ln -s nowhere "$dir/legacy.new" && rm -rf "$dir/legacy" && mv "$dir/legacy.new" "$dir/legacy"
"$tool" "$dir" >/dev/null
[ "$(md5sum <"$dir/street_base.kora")" = "$edited" ] || { echo "the edited tune was overwritten"; exit 1; }
[ -f "$dir/street_tuned.kora" ] || { echo "the missing tune was not written"; exit 1; }
[ -L "$dir/legacy" ] || { echo "the link at legacy was replaced"; exit 1; }
[ ! -e "$dir/nowhere" ] || { echo "a write went through the dangling link"; exit 1; }
echo ok
