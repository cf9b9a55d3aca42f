# Shared settings of the project's scripts (sourced, not run).
ML_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ML_BUILD=${ML_BUILD:-$ML_ROOT/build}
export WINEARCH=win32
export WINEPREFIX=${ML_WINEPREFIX:-$ML_BUILD/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix, and no debugger waiting on a crashed
# program: a crash ends the program with an error code, so a test run cannot hang on one.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d;winedbg.exe=d}
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8
# Sound goes to ALSA's null device: DirectSound and wave audio work on a machine with no card.
export ALSA_CONFIG_PATH=$ML_BUILD/asound.conf

ml_prepare_wine() {
  mkdir -p "$ML_BUILD"
  if [ ! -f "$ALSA_CONFIG_PATH" ]; then
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$ALSA_CONFIG_PATH"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  ml_wine_japanese_fonts
}

# The programs ask for the usual Japanese Windows faces; Wine hands them the installed IPA
# fonts. Imported once per prefix (a stamp file remembers it).
ml_wine_japanese_fonts() {
  local stamp="$WINEPREFIX/.ml_japanese_fonts_1"
  [ -f "$stamp" ] && return 0
  local reg="$ML_BUILD/japanese_fonts.reg"
  {
    printf '\xff\xfe'
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"ＭＳ ゴシック"="IPAGothic"' '"ＭＳ Ｐゴシック"="IPAPGothic"' \
      '"MS Gothic"="IPAGothic"' '"MS PGothic"="IPAPGothic"' '"MS UI Gothic"="IPAPGothic"' \
      '"ＭＳ 明朝"="IPAGothic"' '"ＭＳ Ｐ明朝"="IPAPGothic"' \
      '"MS Mincho"="IPAGothic"' '"MS PMincho"="IPAPGothic"' '' | iconv -f UTF-8 -t UTF-16LE
  } > "$reg"
  wine regedit /S "$reg" >/dev/null 2>&1 && touch "$stamp"
}
