#!/usr/bin/env bash
# What tools/web/test.sh and tools/web/bench.sh share: the web build, Chromium (on PATH, or named by
# GOALRUSH_CHROMIUM), the pinned puppeteer-core, and the page served on a free loopback port. Every
# server and browser started here is stopped on exit. Sourced; sets $chromium and $url.
set -eu
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
tools/web/build.sh
. tools/deps.sh
. tools/web/libs.sh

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

# puppeteer-core drives the system's Chromium and downloads no browser; its lock file pins it. It is
# installed once per lock file into the cache beside the libraries, and the clone's node_modules
# only points there.
modules="$(goalrush_web_cache_root)/node-$(sha256sum tools/web/package-lock.json | cut -c1-16)"
if [ ! -f "$modules/.complete" ]; then
  echo "installing puppeteer-core from the npm registry (once; cached in $modules)" >&2
  rm -rf "$modules"
  mkdir -p "$modules"
  cp tools/web/package.json tools/web/package-lock.json "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || {
    echo "could not install puppeteer-core (npm ci in $modules)" >&2
    exit 1
  }
  touch "$modules/.complete"
fi
if [ "$(readlink tools/web/node_modules 2>/dev/null)" != "$modules/node_modules" ]; then
  rm -rf tools/web/node_modules
  ln -s "$modules/node_modules" tools/web/node_modules
fi

session_out=build/web/session
rm -rf "$session_out"
mkdir -p "$session_out"
session_server=
session_driver=
session_stop() {
  if [ -n "$session_driver" ]; then
    kill "$session_driver" 2>/dev/null || true
    wait "$session_driver" 2>/dev/null || true
  fi
  # The driver closes its browsers; should it have died first, its last one goes here.
  if [ -f "$session_out/browser.pid" ]; then
    kill "$(cat "$session_out/browser.pid")" 2>/dev/null || true
  fi
  if [ -n "$session_server" ]; then
    kill "$session_server" 2>/dev/null || true
    wait "$session_server" 2>/dev/null || true
  fi
}
trap session_stop EXIT

node tools/web/serve.mjs --dir build/web --port 0 >"$session_out/server.log" 2>&1 &
session_server=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's/^serving \(http[^ ]*\)$/\1/p' "$session_out/server.log")
  [ -n "$url" ] && break
  kill -0 "$session_server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { cat "$session_out/server.log" >&2; echo "the page's server did not start" >&2; exit 1; }

# Runs a driver script in the background, so that the trap can stop it; returns its status.
session_run() {
  node "$@" &
  session_driver=$!
  local status=0
  wait "$session_driver" || status=$?
  session_driver=
  return $status
}
