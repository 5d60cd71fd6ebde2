#!/usr/bin/env bash
# Saves PNG pictures of the main window, the log window, the editor with a site's category tree, the text
# dialog in both modes, the editor after a category read from a local stub CMS, the service settings window,
# the batch tools window, the failure viewer, the power-off countdown, the scheduler window, the pinyin
# converter, the random text generator and the log window after a run of three sites against the stub into
# the folder given as argument (default screenshots/): the program's own start-up on a temporary program folder
# whose settings file holds three sample sites, shown on a virtual X display, with a few lines in the run log.
set -euo pipefail
cd "$(dirname "$0")/.."

folder="${1:-screenshots}"
scripts/setup.sh
scripts/build.sh
# A sanitized build (SANITIZE=ON) must not fail on leaks inside system libraries (scripts/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$folder"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
QT_QPA_PLATFORM=offscreen build/tests/sample_settings --home "$home"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -dpi 96" \
    env QT_QPA_PLATFORM=xcb build/tests/program_screenshots --home "$home" "$folder"
