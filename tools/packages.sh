# The Debian packages that the project needs, and how to install the missing ones. Sourced by `play` and `check`.

# To build and play. SDL only gets the window, sound and pad drivers whose headers are there when it is built.
PLAY_PACKAGES=(
    g++ cmake ninja-build ccache mold pkg-config python3 dpkg-dev debian-archive-keyring zlib1g-dev
    binutils-z80 glslang-tools spirv-cross xfonts-efont-unicode pcf2bdf
    libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev libxss-dev libxkbcommon-dev
    libwayland-dev libdecor-0-dev libegl-dev libgl-dev libgl1-mesa-dri libvulkan1
    libasound2-dev libpulse-dev libudev-dev libdbus-1-dev
)

# To cross-build the Windows program. The build's own tools run under Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64)

# To test without a display, a graphics card or a sound device; clang with its sanitizers and libFuzzer.
CHECK_PACKAGES=(
    git clang-format clang libclang-rt-dev googletest libbenchmark-dev
    xvfb xauth xdotool x11-apps x11-utils imagemagick ffmpeg zip
    mesa-vulkan-drivers vulkan-validationlayers spirv-tools
)

# install_packages PURPOSE PACKAGE...
install_packages() {
    local purpose=$1 installed package missing=() as_root=()
    shift
    if ! command -v dpkg-query >/dev/null; then
        echo "This is not Debian or Ubuntu. To $purpose, install your system's equivalents of: $*" >&2
        return 0
    fi
    installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "$@" 2>/dev/null || true)
    for package in "$@"; do
        grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing what is needed to $purpose: ${missing[*]}"
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
