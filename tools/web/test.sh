#!/usr/bin/env bash
# Builds the web version and checks it in headless Chromium (tools/web/test.mjs): three levels with
# the autoplayer, level 1 by touch with a kick, progress and coins kept across a closed tab and a
# reload, and a screenshot of the kicking view. Installs what is missing first; stops every server
# and browser it started. The screenshot and the logs stay in build/web/test/.
# Chromium is found on PATH, or named by GOALRUSH_CHROMIUM.
set -eu
cd "$(dirname "$0")/../.."
tools/web/build.sh
. tools/deps.sh

chromium=${GOALRUSH_CHROMIUM:-}
if [ -z "$chromium" ]; then
  for name in chromium chromium-browser google-chrome; do
    chromium=$(command -v "$name" || true)
    [ -n "$chromium" ] && break
  done
fi
missing=()
[ -n "$chromium" ] || missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
GOALRUSH_APT_OPTIONS=--no-install-recommends goalrush_apt_install "${missing[@]}"
[ -n "$chromium" ] || chromium=$(command -v chromium)

# puppeteer-core drives the system's Chromium and downloads no browser; its lock file pins it.
if [ ! -d tools/web/node_modules/puppeteer-core ]; then
  (cd tools/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || {
    echo "could not install puppeteer-core (npm ci in tools/web)" >&2
    exit 1
  }
fi

out=build/web/test
rm -rf "$out"
mkdir -p "$out"
server=
driver=
stop() {
  [ -n "$driver" ] && kill "$driver" 2>/dev/null && wait "$driver" 2>/dev/null
  if [ -f "$out/browser.pid" ]; then
    kill "$(cat "$out/browser.pid")" 2>/dev/null || true
  fi
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  true
}
trap stop EXIT

node tools/web/serve.mjs --dir build/web --port 0 >"$out/server.log" 2>&1 &
server=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^serving \(http[^ ]*\)$/\1/p' "$out/server.log")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { cat "$out/server.log" >&2; echo "web test: the server did not start" >&2; exit 1; }

node tools/web/test.mjs --url "$url" --chromium "$chromium" --out "$out" &
driver=$!
status=0
wait "$driver" || status=$?
driver=
exit $status
