#!/usr/bin/env bash
# Builds the cross build's own packages into a prefix of its own (default build-win/deps), once:
# GoogleTest for mingw-w64 from Debian's source in /usr/src/googletest, and a copy of the
# header-only nlohmann-json. The host's packages cannot serve: their -isystem /usr/include would
# break the cross compile.
#   bash tools/build-win-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=$(realpath -m "${1:-build-win/deps}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
stamp=$prefix/.complete
# The stamp names what the prefix was built from; anything else is rebuilt.
want="gtest:$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none) \
json:$(dpkg-query -W -f='${Version}' nlohmann-json3-dev) \
gcc:$(x86_64-w64-mingw32-g++-posix -dumpfullversion) toolchain:$(sha1sum <"$toolchain" | cut -c1-12)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi

rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

work=$prefix/.build-googletest
cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build "$work" -j"${LMX_JOBS:-$(nproc)}" >/dev/null
cmake --install "$work" >/dev/null
rm -rf "$work"
echo "$want" >"$stamp"
echo "build-win-deps: GoogleTest and nlohmann-json for mingw-w64 in $prefix"
