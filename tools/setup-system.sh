#!/usr/bin/env bash
# System packages: a C++ compiler, the virtual screen, Tk/Qt runtime
# libraries, PortAudio, ffmpeg, CJK fonts, ccache, and the GStreamer plug-ins
# and sound server that Qt Multimedia plays and records through. Installs
# only what is missing.
set -euo pipefail
packages=(
  xvfb xauth x11-utils xdotool imagemagick
  libportaudio2 portaudio19-dev ffmpeg
  fonts-noto-cjk fonts-dejavu-core ccache
  libxkbcommon-x11-0 libxcb-icccm4 libxcb-image0 libxcb-keysyms1 libxcb-randr0
  libxcb-render-util0 libxcb-xinerama0 libxcb-xkb1 libxcb-shape0 libxcb-cursor0
  libgl1 libegl1 libglib2.0-0 libdbus-1-3 libfontconfig1 libpulse0 libpulse-mainloop-glib0 libasound2
  tk-dev
  libgstreamer-plugins-base1.0-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  pulseaudio
)
# Any C++ compiler builds the modules; g++ only where there is none at all.
if ! command -v c++ >/dev/null 2>&1 && ! command -v g++ >/dev/null 2>&1 && ! command -v clang++ >/dev/null 2>&1; then
  packages+=(g++)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing system packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
