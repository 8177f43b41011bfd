#!/usr/bin/env bash
# Installs what is missing, builds and starts Kamora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
# The web view's sandbox refuses to run as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Kamora on a virtual screen (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/kamora
fi
exec build/bin/kamora
