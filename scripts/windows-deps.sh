#!/usr/bin/env bash
# Prepares what the MinGW-w64 cross build needs and Debian ships only for Linux, in DIR
# (default build-windows-deps/): the header-only libraries copied from their Debian -dev
# packages (CLI11, nlohmann-json), the sources of fmt and pugixml from Debian's source
# packages, and Qt for MinGW (DIR/qt, a link into the cache folder, see below). googletest is
# built from Debian's own sources in /usr/src/googletest. Adds a deb-src entry for apt-get
# source when the system has none.
#
# Qt for MinGW is Debian's qt6-base source package (the version of the host tools installed),
# configured with qt_options below for x86_64-w64-mingw32 and built against the host tools of
# qt6-base-dev-tools, installed into ${XDG_CACHE_HOME:-~/.cache}/z9rcfg/qt6-mingw-VERSION-HASH
# (HASH: of the build record, so another configuration gets another folder); skipped when that
# folder exists. Building takes some 40 minutes of two cores, so when Z9_QT_ARCHIVE_DIR
# (default ../shared/windows-qt beside the repository) holds qt6-mingw-VERSION.tar.xz with its
# .sha256 and a .BUILD-INFO recording the same build, that archive is unpacked instead.
#
#   windows-deps.sh [DIR]                  prepares DIR
#   windows-deps.sh --qt-archive OUTDIR    builds Qt from source and writes the archive, its
#                                          .BUILD-INFO and .sha256 into OUTDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
archive_out=
if [ "${1:-}" = --qt-archive ]; then
    archive_out=$(mkdir -p "$2" && cd "$2" && pwd)
    set --
fi
deps=${1:-$root/build-windows-deps}
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    wine64 googletest dpkg-dev libcli11-dev nlohmann-json3-dev wixl msitools qt6-base-dev-tools xvfb xauth \
    qt6-translations-l10n librsvg2-bin icoutils

SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
if [ -z "$(apt-cache showsrc pugixml 2>/dev/null)" ]; then
    # The binary entries' archives, as source entries.
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $SUDO tee /etc/apt/sources.list.d/z9rcfg-deb-src.sources >/dev/null
    $SUDO apt-get update -qq
fi

# --- Qt for MinGW --------------------------------------------------------------------------
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)   # 6.4.2+dfsg-10
qt_upstream=${qt_version%%+*}                                      # 6.4.2
qt_source=qt6-base-${qt_version%-*}                                # apt-get source's folder
compiler_major=$(x86_64-w64-mingw32-g++-posix -dumpversion)
compiler_major=${compiler_major%%[-.]*}
# Release, shared, only what a Widgets program and its Qt tests need; Qt's bundled third-party
# libraries, so nothing else must be cross-built. The +dfsg source lacks wintab (tablet events).
qt_options=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_pkg_config=OFF
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON -DFEATURE_printsupport=ON
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_jpeg=OFF -DFEATURE_freetype=ON
    -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF
    -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_androiddeployqt=OFF)
# Without Direct2D, Gui has no DirectWrite font database, yet the windows platform plugin and
# the Windows print engine use it whenever DirectWrite is on: their uses must need Direct2D too.
qt_edits=("src/plugins/platforms/windows/qwindowsintegration.cpp:directwrite3:2"
          "src/printsupport/platform/windows/qprintengine_win.cpp:directwrite:3")

# The record of the build this script makes, in the archive's BUILD-INFO form.
build_info() {
    cat <<EOF
source: Debian source package qt6-base $qt_version (apt-get source qt6-base), Debian patches applied
compiler: Debian g++-mingw-w64-x86-64-posix $compiler_major (x86_64-w64-mingw32-g++-posix), target x86_64-w64-mingw32
host tools: Debian qt6-base-dev-tools $qt_upstream (QT_HOST_PATH=/usr, QT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
configure: cmake -S $qt_source -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=<MinGW posix toolchain> -DCMAKE_INSTALL_PREFIX=<prefix> ${qt_options[*]}; installed with cmake --install BUILD --prefix qt6-mingw-$qt_upstream (the install is relocatable)
source edits: "#if QT_CONFIG(directwrite3)" -> "... && QT_CONFIG(direct2d)" in src/plugins/platforms/windows/qwindowsintegration.cpp (2 places);
              "#if QT_CONFIG(directwrite)" -> "... && QT_CONFIG(direct2d)" in src/printsupport/platform/windows/qprintengine_win.cpp (3 places)
after install: documentation folder removed; every DLL stripped with x86_64-w64-mingw32-strip --strip-unneeded
contents: Qt6Core, Qt6Gui, Qt6Widgets, Qt6Test, Qt6PrintSupport (DLLs + import libraries + headers + CMake packages);
          plugins platforms/{qwindows,qoffscreen,qminimal}, styles/qwindowsvistastyle, imageformats/{qico,qgif}
EOF
}

# What decides the build in a BUILD-INFO file: its source, compiler, host tools, edits and
# after-install lines as written, and the configure options as a sorted list (the configure
# line's own, or, where it points to the README.md beside it, those of that README's first
# code block), without the two that name places.
build_record() {
    local info=$1 options
    options=$(grep '^configure:' "$info")
    if ! grep -q -- ' -D' <<<"$options"; then
        options=$(awk '/^```/ { n++; next } n == 1' "$(dirname "$info")/README.md" 2>/dev/null || true)
    fi
    awk '/^[a-z ]+:/ { keep = $0 !~ /^(configure|contents|checked):/ } keep' "$info"
    grep -o -- '-D[A-Za-z0-9_]*=[^ ;]*' <<<"$options" |
        grep -v -e '^-DCMAKE_TOOLCHAIN_FILE=' -e '^-DCMAKE_INSTALL_PREFIX=' | sort
}

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/z9rcfg
mkdir -p "$cache_root"
expected=$(mktemp "$cache_root/BUILD-INFO.XXXXXX")
trap 'rm -f "$expected"' EXIT
trap 'exit 130' INT TERM   # leaves through the EXIT trap
build_info >"$expected"
record_hash=$(build_record "$expected" | sha256sum | cut -c1-12)
qt_prefix=$cache_root/qt6-mingw-$qt_upstream-$record_hash
archive_dir=${Z9_QT_ARCHIVE_DIR:-$root/../shared/windows-qt}
archive=$archive_dir/qt6-mingw-$qt_upstream.tar.xz

archive_matches() {
    [ -f "$archive" ] && [ -f "$archive.sha256" ] && [ -f "$archive_dir/qt6-mingw-$qt_upstream.BUILD-INFO" ] || return 1
    if ! diff <(build_record "$expected") <(build_record "$archive_dir/qt6-mingw-$qt_upstream.BUILD-INFO") >&2; then
        echo "$archive records another build (above: < this script's, > the archive's); building Qt" >&2
        return 1
    fi
    (cd "$archive_dir" && sha256sum --quiet -c "$(basename "$archive").sha256") >&2 ||
        { echo "$archive does not match its SHA-256" >&2; exit 1; }
}

# Installs Qt into $1/qt6-mingw-VERSION from Debian's source.
build_qt() {
    local work=$1 jobs=${Z9_JOBS:-$(nproc)} edit file word count
    echo "Building Qt $qt_version for MinGW from source (about 40 minutes on two cores)" >&2
    (cd "$work" && apt-get source -qq "qt6-base=$qt_version" >/dev/null 2>&1)
    for edit in "${qt_edits[@]}"; do
        IFS=: read -r file word count <<<"$edit"
        sed -i "s/^#if QT_CONFIG($word)\$/#if QT_CONFIG($word) \&\& QT_CONFIG(direct2d)/" "$work/$qt_source/$file"
        [ "$(grep -c "^#if QT_CONFIG($word) && QT_CONFIG(direct2d)\$" "$work/$qt_source/$file")" -eq "$count" ] ||
            { echo "$file: not $count uses of $word to edit" >&2; exit 1; }
    done
    cmake -S "$work/$qt_source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-posix.cmake" \
        -DCMAKE_INSTALL_PREFIX="$work/qt6-mingw-$qt_upstream" "${qt_options[@]}" >&2
    cmake --build "$work/build" -j"$jobs" >&2
    cmake --install "$work/build" --prefix "$work/qt6-mingw-$qt_upstream" >/dev/null
    rm -rf "$work/qt6-mingw-$qt_upstream/doc"
    find "$work/qt6-mingw-$qt_upstream" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
}

if [ -n "$archive_out" ] || [ ! -d "$qt_prefix" ]; then
    work=$(mktemp -d "$cache_root/work.XXXXXX")
    trap 'rm -f "$expected"; rm -rf "$work"' EXIT
    if [ -z "$archive_out" ] && archive_matches; then
        tar -xJf "$archive" -C "$work"
    else
        build_qt "$work"
    fi
    [ -f "$work/qt6-mingw-$qt_upstream/lib/cmake/Qt6/Qt6Config.cmake" ] ||
        { echo "no Qt in qt6-mingw-$qt_upstream/" >&2; exit 1; }
    if [ -n "$archive_out" ]; then
        name=qt6-mingw-$qt_upstream
        tar -cJf "$archive_out/$name.tar.xz" -C "$work" "$name"
        cp "$expected" "$archive_out/$name.BUILD-INFO"
        (cd "$archive_out" && sha256sum "$name.tar.xz" >"$name.tar.xz.sha256")
        echo "wrote $archive_out/$name.tar.xz, .BUILD-INFO and .sha256" >&2
    fi
    cp "$expected" "$work/qt6-mingw-$qt_upstream/BUILD-INFO"
    # Appears whole or not at all; a folder that exists is a finished one.
    rm -rf "$qt_prefix"
    mv "$work/qt6-mingw-$qt_upstream" "$qt_prefix"
fi

# --- the other libraries -------------------------------------------------------------------
mkdir -p "$deps/include" "$deps/src"
ln -sfn "$qt_prefix" "$deps/qt"
for header in CLI nlohmann; do
    [ -d "$deps/include/$header" ] || cp -r "/usr/include/$header" "$deps/include/"
done
fetch() {  # source package, a file it must hold
    compgen -G "$deps/src/$1-*/$2" >/dev/null || (cd "$deps/src" && apt-get source -qq "$1" >/dev/null 2>&1)
    compgen -G "$deps/src/$1-*/$2" >/dev/null || { echo "apt-get source $1 gave no $2" >&2; exit 1; }
}
fetch pugixml src/pugixml.cpp
fetch fmtlib src/format.cc
echo "$deps"
