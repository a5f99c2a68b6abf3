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

# pack_for_seeds SOURCE OUT: packs a content folder with the fuzz build's packer.
pack_for_seeds() {
  rm -rf "$2"
  ASAN_OPTIONS=detect_leaks=0 build/fuzz/bin/tarvex-pack "$1" --out "$2" --url http://127.0.0.1:1/ >/dev/null
}

# run_fuzz_targets SECONDS: builds the fuzz preset's targets, packs the sample game and fuzz/seeds/content for their
# seeds, and runs each target for SECONDS on a corpus of its seeds, three at a time. Inputs that fail land in
# build/fuzz/findings/NAME.
run_fuzz_targets() {
  local seconds=$1 root=build/fuzz
  build fuzz fuzz_targets tarvex-pack sample
  # As released, whose server copies are mostly gzip; and with everything shipped as it is, so that the package holds
  # plain bundles and the archive of containers, which is unpacked for the containers themselves.
  pack_for_seeds "$root/sample" "$root/packed"
  rm -rf "$root/sample-shipped" "$root/containers"
  cp -r "$root/sample" "$root/sample-shipped"
  sed -e 's/"compress": *false, *//g' -e 's/"kind":/"ship": true, "compress": false, "kind":/g' \
    "$root/sample/content.json" >"$root/sample-shipped/content.json"
  pack_for_seeds "$root/sample-shipped" "$root/shipped"
  pack_for_seeds fuzz/seeds/content "$root/seeds"
  mkdir -p "$root/containers"
  (cd "$root/containers" && cmake -E tar xf ../shipped/package/AB/lfilesystem.zip)

  local name patterns pattern seed count failed=0
  rm -rf "$root/runs"
  mkdir -p "$root/runs"
  shopt -s globstar nullglob
  while read -r name patterns; do
    mkdir -p "$root/corpus/$name" "$root/findings/$name"
    count=0
    for pattern in $patterns; do
      for seed in $pattern; do
        [[ -f $seed ]] && cp "$seed" "$root/corpus/$name/seed-$((count += 1))-${seed##*/}"
      done
    done
    while (($(jobs -rp | wc -l) >= 3)); do wait -n || true; done
    (
      status=0
      "$root/fuzz/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -close_fd_mask=1 -artifact_prefix="$root/findings/$name/" "$root/corpus/$name" >"$root/runs/$name.log" 2>&1 ||
        status=$?
      echo "$status" >"$root/runs/$name.status"
    ) &
  done <"$root/fuzz/targets.txt"
  wait
  shopt -u globstar nullglob

  printf '%-16s %12s  %s\n' target executions result
  while read -r name patterns; do
    local runs status
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$root/runs/$name.log" | tail -1)
    status=$(cat "$root/runs/$name.status")
    if [[ $status == 0 ]]; then
      printf '%-16s %12s  %s\n' "$name" "${runs:-?}" "no finding"
    else
      printf '%-16s %12s  %s\n' "$name" "${runs:-?}" "FINDING: see $root/runs/$name.log and $root/findings/$name"
      failed=1
    fi
  done <"$root/fuzz/targets.txt"
  return "$failed"
}
