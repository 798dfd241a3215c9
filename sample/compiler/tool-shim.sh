#!/bin/sh
# Stands in for a tool of the downloaded toolchain (bin/clang++, bin/llvm-ar,
# bin/llvm-ranlib): it runs the same kind of tool installed on this machine.
# The folder of this script is skipped while searching, so the shim never finds
# itself even when its bin/ folder is on PATH.
tool=${0##*/}
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
here=$(cd "$here" 2>/dev/null && pwd -P)
case $tool in
  clang++) candidates="clang++ clang++-16 clang++-15 clang++-14 c++ g++" ;;
  llvm-ar) candidates="llvm-ar llvm-ar-16 llvm-ar-15 llvm-ar-14 ar" ;;
  llvm-ranlib) candidates="llvm-ranlib llvm-ranlib-16 llvm-ranlib-15 llvm-ranlib-14 ranlib" ;;
  *) echo "$tool: not a tool of this toolchain" >&2; exit 127 ;;
esac
for name in $candidates; do
  old_ifs=$IFS
  IFS=:
  for dir in $PATH; do
    IFS=$old_ifs
    [ -n "$dir" ] || dir=.
    [ -x "$dir/$name" ] && [ ! -d "$dir/$name" ] || continue
    [ "$(cd "$dir" 2>/dev/null && pwd -P)" = "$here" ] && continue
    exec "$dir/$name" "$@"
  done
  IFS=$old_ifs
done
echo "$tool: no $candidates on this machine" >&2
exit 127
