# Shared settings of the project's scripts (sourced, not run).
ML_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ML_BUILD=${ML_BUILD:-$ML_ROOT/build}
export WINEARCH=win32
export WINEPREFIX=${ML_WINEPREFIX:-$ML_BUILD/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d}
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
}
