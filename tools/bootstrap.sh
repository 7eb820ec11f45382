#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it installs them; otherwise it names the command to run and fails.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libedit-dev            # dvhost's interactive prompt (line editing, history)
  libtomlplusplus-dev    # device configuration files
  libcairo2-dev          # dvhost's pictures: the view, playblast frames, channel plots
  libfontconfig-dev      # the pictures' text (found beside cairo)
  clang libclang-rt-14-dev  # the clang build and the libFuzzer targets
  spacenavd libspnav-dev    # the real controller stack end to end, and libspnav's client
  libboost-dev nlohmann-json3-dev  # the live view's server (Boost.Beast) and the page's messages
  chromium               # the live view's browser tests (headless)
)
# The live view's page builds with npm; a machine with its own Node.js keeps it.
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  echo "bootstrap: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "bootstrap: missing Debian packages: ${missing[*]}" >&2
  echo "bootstrap: install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
