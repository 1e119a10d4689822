#!/usr/bin/env bash
# Installs what is missing, builds and starts the reader (optionally with an OFD file).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/pelmoraofd "$@"
