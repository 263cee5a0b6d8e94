#!/usr/bin/env bash
# Builds the web version and checks it in headless Chromium (tools/web/test.mjs): level 1 by touch
# with a kick, three levels with the autoplayer, progress and coins kept by a new tab, a tab closed
# right after a coin landed and a reload, and a screenshot of the kicking view (kept in
# build/web/session/kicking.png). Installs what is missing first; stops every server and browser it
# started.
. "$(dirname "$0")/session.sh"
session_run tools/web/test.mjs --url "$url" --chromium "$chromium" --out "$session_out"
