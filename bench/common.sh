# Shared set-up of the benchmark scripts; sourced, not run.
# bench_setup TARGET DEFAULT_SIZE_MIB [BUILD_DIR] [SIZE_MIB]: sets build, size_mib, program
# (built when missing) and work (a temporary folder removed on exit).
bench_setup() {
  local target=$1 default_size=$2
  build=${3:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
  size_mib=${4:-$default_size}
  program="$build/bench/${target#bench_}/$target"
  [ -x "$program" ] || cmake --build "$build" --target "$target"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# warm_random_file PATH: size_mib MiB of random bytes, read once so the page cache holds them.
warm_random_file() {
  head -c "$((size_mib * 1048576))" /dev/urandom > "$1"
  cat "$1" > /dev/null
}
