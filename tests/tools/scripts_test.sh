#!/usr/bin/env bash
# Checks the scripts' choice of Windows build and Wine: the 32-bit detection, its forced
# "no 32-bit" setting, the program kind read from PE headers, the Wine of each kind and the
# Xvfb screen, and the copy of a program's output.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # name, expected, actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
env_of() {  # prints a variable after sourcing env.sh with the given settings
  env -i PATH="$PATH" HOME="$work" ML_BUILD="$work/build" "${@:2}" \
    bash -c "source '$root/tools/env.sh' 2>/dev/null; $1"
}

# The forced setting takes the x86_64 build and Wine whatever the machine runs.
check "forced: build" "$work/build/win64 64" "$(env_of 'echo $ML_WIN $ML_WIN_BITS' ML_NO32=1)"
check "forced: wine" "win64 $work/build/wineprefix64 /usr/lib/wine/wine64 /usr/lib/wine/wineserver64" \
  "$(env_of 'echo $WINEARCH $WINEPREFIX $ML_WINE $ML_WINESERVER' ML_NO32=1)"
check "forced: kinds" "64" "$(env_of 'ml_win_kinds' ML_NO32=1)"
check "both kinds" "32 64" "$(env_of 'ml_win_kinds --both')"

# Without it, the answer is whether a 32-bit program starts here.
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then want="$work/build/win 32"; else want="$work/build/win64 64"; fi
check "detected: build" "$want" "$(env_of 'echo $ML_WIN $ML_WIN_BITS')"
check "32-bit wine" "win32 $work/build/wineprefix /usr/lib/wine/wine /usr/lib/wine/wineserver32" \
  "$(env_of 'ml_use_wine 32; echo $WINEARCH $WINEPREFIX $ML_WINE $ML_WINESERVER')"

# The Xvfb screen of runs without a display, and the one a test entry asks for.
check "xvfb screen" "1024x768x24" "$(env_of 'echo $ML_XVFB_SCREEN')"
check "xvfb screen asked" "640x480x24" "$(env_of 'echo $ML_XVFB_SCREEN' ML_XVFB_SCREEN=640x480x24)"

# Screens started side by side (the two builds' test runs) get displays of their own.
a=$(env_of 'ml_start_xvfb 640x480x24')
b=$(env_of 'ml_start_xvfb 640x480x24')
check "two screens started" yes "$([ -n "$a" ] && [ -n "$b" ] && kill -0 "${a#*:}" "${b#*:}" && echo yes)"
check "displays of their own" yes "$([ -n "$a" ] && [ "${a%%:*}" != "${b%%:*}" ] && echo yes)"
kill "${a#*:}" "${b#*:}" 2>/dev/null

# A program's output is copied until it ends, with its exit code; a process it leaves behind
# holding the same output keeps no reader waiting.
t0=$SECONDS
check "output until the end" "printed rc=3" \
  "$(echo $(env_of "ml_run_until_exit bash -c '(sleep 15) & echo printed; exit 3'; echo rc=\$?"))"
check "no wait for a leftover process" yes "$([ $((SECONDS - t0)) -lt 10 ] && echo yes || echo no)"

# Program kinds from PE headers: the machine field after "PE\0\0" at the offset at 60.
pe() {  # file, machine bytes (octal escapes)
  { printf 'MZ'; head -c 58 /dev/zero; printf '\100\0\0\0'; printf 'PE\0\0'; printf "$2"; head -c 20 /dev/zero; } > "$1"
}
pe "$work/a32.exe" '\114\001'
pe "$work/a64.exe" '\144\206'
printf 'not a program at all, just text that is long enough to read an offset' > "$work/text.exe"
check "PE i386" 32 "$(env_of "ml_pe_bits '$work/a32.exe'")"
check "PE x86_64" 64 "$(env_of "ml_pe_bits '$work/a64.exe'")"
check "not a program" "" "$(env_of "ml_pe_bits '$work/text.exe'")"
check "missing file" "" "$(env_of "ml_pe_bits '$work/none.exe'")"

# The division of a test program's suites among shares (tools/winshard --divide): consecutive
# runs of whole suites of about equal numbers of tests, every suite in exactly one share.
divide() {  # index, count, listing
  printf '%b' "$3" | env -i PATH="$PATH" HOME="$work" ML_BUILD="$work/build" \
    bash "$root/tools/winshard" --divide "$1" "$2" 2>/dev/null
  echo "rc=$?"
}
listing='First.\n  a\n  b\nTyped/0.  # TypeParam = int\n  a\n\nBackends/Draw.\n'
listing+='  a/DirectDraw  # GetParam() = false\n  a/Direct3D  # GetParam() = true\nLast.\r\n  z\r\n'
check "share 1 of 3" "First.* rc=0" "$(echo $(divide 1 3 "$listing"))"
check "share 2 of 3" "Typed/0.*:Backends/Draw.* rc=0" "$(echo $(divide 2 3 "$listing"))"
check "share 3 of 3" "Last.* rc=0" "$(echo $(divide 3 3 "$listing"))"
check "one share" "First.*:Typed/0.*:Backends/Draw.*:Last.* rc=0" "$(echo $(divide 1 1 "$listing"))"
check "more shares than suites" "rc=0" "$(echo $(divide 2 9 "$listing"))"
check "a suite is never split: the shares after it stay empty" "Big.* rc=0 rc=0 rc=0" \
  "$(echo $(divide 1 3 'Big.\n  a\n  b\n  c\n  d\n'; divide 2 3 'Big.\n  a\n  b\n  c\n  d\n'; \
            divide 3 3 'Small.\n  a\nBig.\n  a\n  b\n  c\n  d\n  e\n'))"
check "not a listing" "rc=1" "$(echo $(divide 1 2 'First.\n  a\nSegmentation fault - core dumped\n'))"
check "no tests" "rc=1" "$(echo $(divide 1 2 ''))"
check "no such share" "rc=2" "$(echo $(divide 3 2 "$listing"))"

echo "$failures failed"
[ "$failures" -eq 0 ]
