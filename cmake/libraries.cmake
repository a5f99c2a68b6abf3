# Third-party libraries, all from the packages in packages.txt. Link them as PkgConfig::<name>.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Protobuf REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(bullet REQUIRED QUIET IMPORTED_TARGET bullet)
pkg_check_modules(crypto REQUIRED QUIET IMPORTED_TARGET libcrypto)
pkg_check_modules(curl REQUIRED QUIET IMPORTED_TARGET libcurl)
pkg_check_modules(ffi REQUIRED QUIET IMPORTED_TARGET libffi)
pkg_check_modules(fmt REQUIRED QUIET IMPORTED_TARGET fmt)
pkg_check_modules(freetype REQUIRED QUIET IMPORTED_TARGET freetype2)
pkg_check_modules(gles REQUIRED QUIET IMPORTED_TARGET egl glesv2)
pkg_check_modules(httplib REQUIRED QUIET IMPORTED_TARGET cpp-httplib)
pkg_check_modules(imgui REQUIRED QUIET IMPORTED_TARGET imgui)
pkg_check_modules(lua REQUIRED QUIET IMPORTED_TARGET lua5.4-c++)
pkg_check_modules(lz4 REQUIRED QUIET IMPORTED_TARGET liblz4)
pkg_check_modules(openal REQUIRED QUIET IMPORTED_TARGET openal)
pkg_check_modules(png REQUIRED QUIET IMPORTED_TARGET libpng)
pkg_check_modules(sdl REQUIRED QUIET IMPORTED_TARGET sdl2)
pkg_check_modules(stb REQUIRED QUIET IMPORTED_TARGET stb)
pkg_check_modules(turbojpeg REQUIRED QUIET IMPORTED_TARGET libturbojpeg)
pkg_check_modules(zip REQUIRED QUIET IMPORTED_TARGET libzip)
pkg_check_modules(zlib REQUIRED QUIET IMPORTED_TARGET zlib)

# The static archive where the layers are static. A shared layer cannot hold it (its code is not position-independent),
# so there the shared library serves; it names no Lua of its own and binds to ours.
if(TARVEX_SHARED_LAYERS)
  find_library(LPEG_LIBRARY liblua5.4-lpeg.so REQUIRED)
else()
  find_library(LPEG_LIBRARY liblua5.4-lpeg.a REQUIRED)
endif()
