#!/usr/bin/env bash
# Builds the cross build's own packages into a prefix of its own (default build-win/deps), once:
# GoogleTest for mingw-w64 from Debian's source in /usr/src/googletest, a copy of the header-only
# nlohmann-json, and tinygltf (Debian's header, its implementation compiled here as a static library
# without image support, which lmx-to-gltf does not use) with a CMake package of its own. The host's
# packages cannot serve: their -isystem /usr/include would break the cross compile.
#   bash scripts/build-win-deps.sh [PREFIX]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$lmx_root"
prefix=$(realpath -m "${1:-$winbuild/deps}")
toolchain=$lmx_root/cmake/mingw-w64-x86_64.cmake
stamp=$prefix/.complete
# The stamp names what the prefix was built from; anything else is rebuilt.
want="gtest:$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none) \
json:$(dpkg-query -W -f='${Version}' nlohmann-json3-dev) \
tinygltf:$(dpkg-query -W -f='${Version}' libtinygltf-dev) \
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
cmake --build "$work" -j"$jobs" >/dev/null
cmake --install "$work" >/dev/null
rm -rf "$work"

# tinygltf: what its header leaves out must be the same for the library and for its users.
defines=(TINYGLTF_NO_STB_IMAGE TINYGLTF_NO_STB_IMAGE_WRITE TINYGLTF_NO_EXTERNAL_IMAGE)
cp /usr/include/tiny_gltf.h "$prefix/include/"
work=$prefix/.build-tinygltf
mkdir -p "$work" "$prefix/lib/cmake/TinyGLTF"
printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' >"$work/tiny_gltf.cpp"
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -I"$prefix/include" "${defines[@]/#/-D}" \
  -c "$work/tiny_gltf.cpp" -o "$work/tiny_gltf.o"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libtinygltf.a" "$work/tiny_gltf.o"
rm -rf "$work"
cat >"$prefix/lib/cmake/TinyGLTF/TinyGLTFConfig.cmake" <<EOF
# tinygltf for the mingw-w64 cross build, made by scripts/build-win-deps.sh.
get_filename_component(_tinygltf_prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET TinyGLTF::TinyGLTF)
  add_library(TinyGLTF::TinyGLTF STATIC IMPORTED)
  set_target_properties(TinyGLTF::TinyGLTF PROPERTIES
    IMPORTED_LOCATION "\${_tinygltf_prefix}/lib/libtinygltf.a"
    INTERFACE_INCLUDE_DIRECTORIES "\${_tinygltf_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS "$(IFS=';'; echo "${defines[*]}")")
endif()
set(TinyGLTF_FOUND TRUE)
EOF
echo "$want" >"$stamp"
echo "build-win-deps: GoogleTest, nlohmann-json and tinygltf for mingw-w64 in $prefix"
