#!/usr/bin/env bash
# Installs what is missing, builds and starts the reader (optionally with an OFD file).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
# The seal driver of our own (build/oes/KingGrid/liboes.so) unless another is named;
# build/oes/oes-setup fills its folder with the signer's key and the seals.
export OESV2_HOME="${OESV2_HOME:-$PWD/build/oes}"
exec ./build/pelmoraofd "$@"
