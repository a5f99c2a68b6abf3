# Shared by ./check and ./run, which source it from the checkout's root.

install_missing_packages() {
  local wanted missing=() package
  mapfile -t wanted < <(grep -v '^#' packages.txt)
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "This system has no apt. Install its equivalents of the Debian 12 packages in packages.txt," >&2
    echo "then run again with TARVEX_SKIP_INSTALL=1." >&2
    return 1
  fi
  for package in "${wanted[@]}"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0

  local as_root=()
  ((EUID == 0)) || as_root=(sudo)
  echo "Installing ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

prepare_machine() {
  [[ -n ${TARVEX_SKIP_INSTALL:-} ]] || install_missing_packages
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level=WARNING
  cmake --build "build/$preset" --parallel "$(nproc)" ${1:+--target "$@"}
}
