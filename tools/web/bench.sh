#!/usr/bin/env bash
# Measures the web version in headless Chromium with software WebGL (tools/web/bench.mjs): the time
# to the first frame of a first visit and the kicking view's frame rate at 540 x 960. Prints the
# download size as served too. Arguments go to bench.mjs (--seconds S, --visits N).
. "$(dirname "$0")/session.sh"
command -v curl >/dev/null 2>&1 || goalrush_apt_install curl
size() { curl -s -o /dev/null -w '%{size_download}' -H "Accept-Encoding: $2" "$url$1"; }
raw=0
packed=0
for file in index.html index.js index.wasm index.data; do
  raw=$((raw + $(size "$file" identity)))
  packed=$((packed + $(size "$file" gzip)))
done
awk -v r="$raw" -v p="$packed" 'BEGIN { printf "download: %.2f MB as files, %.2f MB served compressed (target 15 MB)\n", r / 1e6, p / 1e6 }'
session_run tools/web/bench.mjs --url "$url" --chromium "$chromium" "$@"
