#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the README's pictures, docs/main-window.png and docs/printed-page.png, from the
# built program: it runs under a private X server, two pictures are chosen through its open
# dialog, both covers are printed through a private CUPS scheduler (the test harness), and
# the job's own PDF is rendered with pdftoppm. Needs the packages of scripts/packages.txt.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target sleevium sleevium_screenshots
SLEEVIUM_SCREENSHOT_DIR="$PWD/docs" build/tests/tools/sleevium_screenshots
