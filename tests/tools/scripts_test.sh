#!/usr/bin/env bash
# Checks the scripts' choice of Windows build and Wine: the 32-bit detection, its forced
# "no 32-bit" setting, the program kind read from PE headers, the Wine of each kind and the
# Xvfb screen, the copy of a program's output, and the division of the window test programs'
# suites among shares with its table of suite times.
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
# runs of whole suites, every suite in exactly one share, the longest share as short as the
# table of suite times allows.
shares() {  # count, listing, table lines: every share's filter (or "-"), "|" between
  local i out rc all=
  printf '%b' "$3" > "$work/times.txt"
  for i in $(seq "$1"); do
    out=$(printf '%b' "$2" | env -i PATH="$PATH" HOME="$work" ML_BUILD="$work/build" \
      ML_SUITE_TIMES="$work/times.txt" bash "$root/tools/winshard" --divide "$i" "$1" prog 2>/dev/null)
    rc=$?
    [ "$rc" -eq 0 ] || out="rc=$rc"
    all+="${all:+ | }${out:--}"
  done
  echo "$all"
}
listing='First.\n  a\n  b\n  c\nTyped/0.  # TypeParam = int\n  a\n\nBackends/Draw.\n'
listing+='  a/DirectDraw  # GetParam() = false\n  a/Direct3D  # GetParam() = true\nLast.\r\n  y\r\n  z\r\n'
times='# seconds\n\nprog\tSlow 60\r\nprog Quick 1.0\nprog Mid 30\nprog Mid2 30\nother Quick 500\n'
timed='Slow.\n  a\nQuick.\n  a\n  b\n  c\n  d\n  e\n  f\nMid.\n  a\nMid2.\n  a\n'
division_cases=(
  # name | count | listing | table | expected shares
  "by tests, no suite timed|3|$listing|# none\n|First.* | Typed/0.*:Backends/Draw.* | Last.*"
  "one share|1|$listing||First.*:Typed/0.*:Backends/Draw.*:Last.*"
  "more shares than suites|6|$listing||First.* | Typed/0.* | Backends/Draw.* | Last.* | - | -"
  "a suite is never split|3|Big.\n  a\n  b\n  c\n  d\n||Big.* | - | -"
  "a suite is never split, after a small one|3|Small.\n  a\nBig.\n  a\n  b\n  c\n  d\n  e\n||Small.* | Big.* | -"
  "by the table's seconds, the longest share shortest|2|A.\n  a\nB.\n  a\nC.\n  a\nD.\n  a\n|prog A 10\nprog B 10\nprog C 10\nprog D 30\n|A.*:B.*:C.* | D.*"
  "by the table's seconds, the most even shares|3|$timed|$times|Slow.* | Quick.*:Mid.* | Mid2.*"
  "the longest share shortest before the most even|3|A.\n  a\nB.\n  a\nC.\n  a\nD.\n  a\n|prog A 3\nprog B 2\nprog C 5\nprog D 1\n|A.*:B.* | C.* | D.*"
  "an untimed suite weighs its tests at the timed suites' seconds per test|2|A.\n  a\n  b\nB.\n  a\n  b\nNew.\n  a\n  b\n  c\n  d\n|prog A 10\nprog B 30\n|A.*:B.* | New.*"
  "a table line of two fields|2|$timed|prog Slow 60\nprog Quick\n|rc=1 | rc=1"
  "a table line whose seconds are no number|2|$timed|prog Slow 60\nprog Quick fast\n|rc=1 | rc=1"
  "negative seconds|2|$timed|prog Slow -60\n|rc=1 | rc=1"
  "a suite timed twice|2|$timed|prog Slow 60\nprog Slow 61\n|rc=1 | rc=1"
  "a line that is no test|2|First.\n  a\nSegmentation fault - core dumped\n||rc=1 | rc=1"
  "no tests|2|||rc=1 | rc=1"
)
for c in "${division_cases[@]}"; do
  IFS='|' read -r name count list table want <<<"${c//' | '/$'\x1f'}"
  check "division: $name" "${want//$'\x1f'/ | }" "$(shares "$count" "$list" "$table")"
done
divide_rc() {  # index, count, table file
  printf 'A.\n  a\n' | env -i PATH="$PATH" HOME="$work" ML_BUILD="$work/build" ML_SUITE_TIMES="$3" \
    bash "$root/tools/winshard" --divide "$1" "$2" prog 2>&1
  echo "rc=$?"
}
check "division: no table" "tools/winshard: no table of suite times $work/none.txt rc=1" \
  "$(echo $(divide_rc 1 2 "$work/none.txt"))"
printf '# seconds\nprog A\n' > "$work/bad.txt"
check "division: a bad table line is named" \
  "tools/winshard: $work/bad.txt:2: not a line of suite times (PROGRAM SUITE SECONDS): prog A rc=1" \
  "$(echo $(divide_rc 1 2 "$work/bad.txt"))"
check "division: no such share" "rc=2" "$(divide_rc 3 2 "$work/times.txt" | tail -1)"

# The table made again from the reports of a run's shares (tools/suite_times.py): a program's
# lines from its reports alone (the mean of both builds' reports, halfway from the table's
# earlier seconds); the lines of a program without reports stay. The table it writes is the
# one the division reads.
report() {  # file, suite:seconds...
  mkdir -p "$(dirname "$1")"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuites tests=\"$(($# - 1))\" name=\"AllTests\">"
    for s in "${@:2}"; do echo "  <testsuite name=\"${s%%:*}\" tests=\"1\" time=\"${s#*:}\"></testsuite>"; done
    echo '</testsuites>'
  } > "$1"
}
report "$work/run/win64/prog-1/prog-1-of-2.xml" "Slow:64" "Quick:1.04" "Mid/Typed:30"
report "$work/run/win64/prog-2/prog-2-of-2.xml" "Mid2:30.96"
report "$work/run/win/prog-1/prog-1-of-2.xml" "Slow:66"
printf '# old\nprog Slow 50.0\nprog Gone 9.0\nother Quick 500\n' > "$work/table.txt"
ML_SUITE_TIMES="$work/table.txt" python3 "$root/tools/suite_times.py" "$work"/run/*/*/*-of-*.xml >/dev/null
check "refreshed table" "other Quick 500|prog Mid/Typed 30.0|prog Mid2 31.0|prog Quick 1.0|prog Slow 57.5" \
  "$(grep -v '^#' "$work/table.txt" | paste -sd '|')"
check "refreshed table divides" "Slow.* | Quick.*:Mid.* | Mid2.*" "$(shares 3 "$timed" "$(cat "$work/table.txt")")"
check "a report of no share" "rc=1" \
  "$(cp "$work/run/win/prog-1/prog-1-of-2.xml" "$work/prog.xml"
     ML_SUITE_TIMES="$work/table.txt" python3 "$root/tools/suite_times.py" "$work/prog.xml" >/dev/null 2>&1
     echo "rc=$?")"

echo "$failures failed"
[ "$failures" -eq 0 ]
