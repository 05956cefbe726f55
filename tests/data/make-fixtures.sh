#!/usr/bin/env bash
# Regenerates the committed image fixtures that Qt cannot write itself (a CMYK
# JPEG). Needs a C compiler and libjpeg-dev; the tests only read the result.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_cmyk_jpeg" "$here/make_cmyk_jpeg.c" -ljpeg
cd "$here" && "$work/make_cmyk_jpeg"
