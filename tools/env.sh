# Shared settings of the project's scripts (sourced, not run).
ML_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ML_BUILD=${ML_BUILD:-$ML_ROOT/build}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix, and no debugger waiting on a crashed
# program: a crash ends the program with an error code, so a test run cannot hang on one.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d;winedbg.exe=d}
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
# Sound goes to ALSA's null device: DirectSound and wave audio work on a machine with no card.
export ALSA_CONFIG_PATH=$ML_BUILD/asound.conf
# The screen of the Xvfb display that tools/winrun and tools/test start when there is no
# display (WIDTHxHEIGHTxDEPTH): the full-screen tests ask for exactly 640x480x24.
ML_XVFB_SCREEN=${ML_XVFB_SCREEN:-1024x768x24}

# Whether this machine runs 32-bit programs, found by starting one (the 32-bit dynamic
# loader that 32-bit Wine needs). Some kernels refuse every 32-bit program; ML_NO32=1 makes
# the scripts act as on such a machine.
ml_runs_32bit() {
  [ "${ML_NO32:-0}" != 1 ] && /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

# ML_WIN: the Windows build this machine runs, build/win (i686) where 32-bit programs run,
# build/win64 (x86_64) elsewhere; ML_WIN_BITS is 32 or 64. Called again after tools/setup,
# which installs the 32-bit loader on a fresh machine.
ml_detect_win() {
  if ml_runs_32bit; then ML_WIN_BITS=32; ML_WIN=$ML_BUILD/win; else ML_WIN_BITS=64; ML_WIN=$ML_BUILD/win64; fi
  export ML_WIN ML_WIN_BITS
}
ml_detect_win

# The Windows build folder of each kind.
ml_win_folder() { if [ "$1" = 64 ]; then echo "$ML_BUILD/win64"; else echo "$ML_BUILD/win"; fi; }

# 32 or 64: the kind of a Windows program file, read from its PE header (machine 0x8664 is
# x86_64); empty when the file is not a program.
ml_pe_bits() {
  local off machine
  [ -f "$1" ] || return 0
  off=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$off" ] || return 0
  [ "$(od -An -c -j "$off" -N 2 "$1" 2>/dev/null | tr -d ' ')" = PE ] || return 0
  machine=$(od -An -t x2 -j $((off + 4)) -N 2 "$1" | tr -d ' ')
  case $machine in 8664) echo 64 ;; 014c) echo 32 ;; esac
}

# Runs a command, copies its standard output and error to this shell's while it runs and gives
# its exit code; what it leaves running holds only the copies' files, not this shell's output.
# Wine's desktop and service processes, started by whichever program first needs them, inherit
# that program's output and outlive it while other programs of the prefix run: a reader of the
# output (ctest) would otherwise wait for them long after the program ended.
ml_run_until_exit() {
  local dir pid errTail rc
  dir=$(mktemp -d) || return 1
  : >"$dir/out"
  : >"$dir/err"
  "$@" 0<&0 >"$dir/out" 2>"$dir/err" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null' INT TERM HUP
  tail -q -n +1 -f --pid="$pid" "$dir/err" >&2 &
  errTail=$!
  tail -q -n +1 -f --pid="$pid" "$dir/out"
  wait "$pid"
  rc=$?
  wait "$errTail"
  trap - INT TERM HUP
  rm -rf "$dir"
  return "$rc"
}

# Selects the Wine of one kind (32 or 64) with its own prefix: exports WINEARCH, WINEPREFIX
# and WINESERVER, and sets ML_WINE and ML_WINESERVER. Debian's wrappers prefer the 64-bit
# server whenever it is installed, which a 32-bit prefix cannot use, so both are named by path.
ml_use_wine() {
  if [ "$1" = 64 ]; then
    export WINEARCH=win64
    export WINEPREFIX=${ML_WINEPREFIX64:-$ML_BUILD/wineprefix64}
    ML_WINE=/usr/lib/wine/wine64
    export WINESERVER=/usr/lib/wine/wineserver64
  else
    export WINEARCH=win32
    export WINEPREFIX=${ML_WINEPREFIX:-$ML_BUILD/wineprefix}
    ML_WINE=/usr/lib/wine/wine
    export WINESERVER=/usr/lib/wine/wineserver32
  fi
  export WINELOADER=$ML_WINE
  ML_WINESERVER=$WINESERVER
}
ml_use_wine "$ML_WIN_BITS"

# Makes the selected Wine ready: the sound settings, the prefix on first use, the fonts. The
# prefix's own server is started first (it stays a few seconds after its last program), so
# that Wine's loader never starts Debian's default server, which may be of the other kind.
ml_prepare_wine() {
  mkdir -p "$ML_BUILD"
  if [ ! -f "$ALSA_CONFIG_PATH" ]; then
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$ALSA_CONFIG_PATH"
  fi
  mkdir -p "$WINEPREFIX"
  "$ML_WINESERVER" -p5 </dev/null >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$ML_WINE" wineboot -i >/dev/null 2>&1 || true
    "$ML_WINESERVER" -w
  fi
  ml_wine_prefix_settings
}

# The programs ask for the usual Japanese Windows faces; Wine hands them the installed IPA
# fonts. The test programs' windows are left unmanaged: with no window manager (Xvfb), Wine
# otherwise waits two seconds for one at every hide or close of a top-level window. Imported
# once per prefix (a stamp file remembers it).
ml_wine_prefix_settings() {
  local stamp="$WINEPREFIX/.ml_prefix_settings_2"
  [ -f "$stamp" ] && return 0
  local reg="$ML_BUILD/prefix_settings.reg" lines=() t
  lines=('Windows Registry Editor Version 5.00' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"ＭＳ ゴシック"="IPAGothic"' '"ＭＳ Ｐゴシック"="IPAPGothic"' \
      '"MS Gothic"="IPAGothic"' '"MS PGothic"="IPAPGothic"' '"MS UI Gothic"="IPAPGothic"' \
      '"ＭＳ 明朝"="IPAGothic"' '"ＭＳ Ｐ明朝"="IPAPGothic"' \
      '"MS Mincho"="IPAGothic"' '"MS PMincho"="IPAPGothic"' '')
  for t in foundation_tests game_tests editor_tests model_tests script_tests; do
    lines+=("[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\$t.exe\\X11 Driver]" \
        '"Managed"="N"' '')
  done
  {
    printf '\xff\xfe'
    printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t UTF-16LE
  } > "$reg"
  "$ML_WINE" regedit /S "$reg" >/dev/null 2>&1 && touch "$stamp"
}

# Starts an Xvfb server with one screen of the given size (WIDTHxHEIGHTxDEPTH) on a free
# display, and prints "NUMBER:PID" once it takes connections.
ml_start_xvfb() {
  local file pid number=
  file=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1" 3>"$file" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    number=$(tr -dc 0-9 <"$file")
    [ -n "$number" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$file"
  if [ -z "$number" ]; then
    kill "$pid" 2>/dev/null
    echo "tools: Xvfb did not start" >&2
    return 1
  fi
  echo "$number:$pid"
}

# The Windows builds a script works on: the one this machine runs, or both with --both.
ml_win_kinds() { if [ "${1:-}" = --both ]; then echo "32 64"; else echo "$ML_WIN_BITS"; fi; }
