#!/usr/bin/env bash
# wine.sh start|stop|run STATE_DIR [program args...]
# One prefix, one persistent wineserver and one Xvfb per STATE_DIR; nothing outside it is used.
set -euo pipefail
# A command of ours that fails ends the script: say which, so that no test fails without a word.
trap 'echo "wine.sh: \"$BASH_COMMAND\" failed with status $? (line $LINENO)" >&2' ERR
cmd=$1; state=$(realpath -m "$2"); shift 2

wine_bin() {
  for w in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null || true)"; do
    [ -n "$w" ] && [ -x "$w" ] && { echo "$w"; return; }
  done
  echo "wine64 not found (run scripts/setup.sh)" >&2; exit 1
}
wineserver_bin() {
  for w in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver "$(command -v wineserver 2>/dev/null || true)"; do
    [ -n "$w" ] && [ -x "$w" ] && { echo "$w"; return; }
  done
  echo "wineserver not found" >&2; exit 1
}

# No crash dialog: a test that crashes fails at once instead of waiting for its timeout. Of Wine's own messages
# only its errors: they say why a program could not start (a DLL not found, ...); `run` shows them when it fails.
export WINEPREFIX=$state/prefix WINEDEBUG=${WINEDEBUG:--all,err+all} WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINEARCH=win64

case $cmd in
start)
  mkdir -p "$state"
  if [ ! -s "$state/display" ] || ! kill -0 "$(cat "$state/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
    # Two Xvfbs starting at once may race for the same display number; the loser exits, so try again.
    for attempt in 1 2 3 4 5; do
      rm -f "$state/display.tmp"
      exec 3>"$state/display.tmp"
      setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp </dev/null >"$state/xvfb.log" 2>&1 &
      echo $! >"$state/xvfb.pid"
      exec 3>&-
      for _ in $(seq 100); do
        [ -s "$state/display.tmp" ] && break
        kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
        sleep 0.1
      done
      [ -s "$state/display.tmp" ] && break
      sleep 0.$((RANDOM % 9 + 1))
    done
    [ -s "$state/display.tmp" ] || { echo "Xvfb did not start" >&2; cat "$state/xvfb.log" >&2; exit 1; }
    mv "$state/display.tmp" "$state/display"
  fi
  export DISPLAY=:$(tr -d '\n' <"$state/display")
  mkdir -p "$WINEPREFIX"
  ws=$(wineserver_bin)
  # A server left from an earlier run (or one that is still shutting down) refuses -p: replace it.
  if ! "$ws" -p </dev/null >/dev/null 2>&1; then
    "$ws" -k >/dev/null 2>&1 || true
    "$ws" -w >/dev/null 2>&1 || true
    "$ws" -p </dev/null >/dev/null 2>&1
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine.sh: making the Wine prefix (the first time only: half a minute or more)"
    "$(wine_bin)" wineboot -i </dev/null >/dev/null 2>&1
  fi
  # Windows' close boxes and arrows are letters of the Marlett font, which Wine ships but does not put in the prefix.
  marlett=/usr/share/wine/fonts/marlett.ttf fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -f "$marlett" ] && [ -d "$fonts" ] && [ ! -e "$fonts/marlett.ttf" ]; then ln -s "$marlett" "$fonts/marlett.ttf"; fi
  # No window manager runs on this display: windows are Wine's own to place and decorate, and closing one does not
  # wait two seconds for a window manager to answer.
  echo "wine.sh: Wine starts its own services on display $DISPLAY (some seconds)"
  "$(wine_bin)" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  echo "wine ready: prefix $WINEPREFIX, display $DISPLAY"
  ;;
stop)
  ws=$(wineserver_bin)
  "$ws" -k 2>/dev/null || true
  "$ws" -w 2>/dev/null || true
  if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; rm -f "$state/xvfb.pid" "$state/display"; fi
  echo "wine stopped"
  ;;
run)
  [ -s "$state/display" ] || "$0" start "$state" >/dev/null
  export DISPLAY=:$(tr -d '\n' <"$state/display")
  # Wine may start helper processes (explorer, services) that outlive the program and keep
  # whatever it was given as stdout; ctest would wait on them, so the output goes through a file, read as it grows.
  out=$(mktemp "$state/run.XXXXXX")
  # A test program that dies on its way (a stack overflow under Wine may end it with code 0) must not pass:
  # gtest makes this file as it starts its tests and removes it only when they have all run.
  unfinished=$out.unfinished
  export TEST_PREMATURE_EXIT_FILE="Z:${unfinished//\//\\}"
  wine_error='^[0-9a-f]{4,}:err:'
  attempts=3
  for attempt in $(seq 1 $attempts); do
    rc=0
    : >"$out"
    "$(wine_bin)" "$@" </dev/null >"$out" 2>&1 &
    wine_pid=$!
    # Interrupted or stopped, the program goes too (a background command ignores Ctrl+C of its own accord).
    trap 'kill "$wine_pid" 2>/dev/null || true' INT TERM
    # What the program prints is passed on as it comes, so that a test killed on its timeout shows how far it got;
    # Wine's error lines ("0123:err:...") follow at the end, and only when the program failed.
    tail -n +1 -s 0.1 --pid="$wine_pid" -f "$out" | grep --line-buffered -Ev "$wine_error" &
    follower=$!
    wait "$wine_pid" || rc=$?
    wait "$follower" || true
    trap - INT TERM
    wine_rc=$rc
    if [ "$rc" -ne 0 ] && grep -Eq "$wine_error" "$out"; then
      echo "wine.sh: Wine's error lines of the run:"
      grep -E "$wine_error" "$out"
    fi
    if [ -e "$unfinished" ]; then
      rm -f "$unfinished"
      echo "wine.sh: the program ended before all its tests had run"
      [ "$rc" -ne 0 ] || rc=1
    fi
    # Wine's display driver now and then sends the X server a request it refuses (BadMatch on a new graphics
    # context) and Xlib ends the process: the display's fault, not the program's, so it runs again. It comes with
    # other programs drawing on the same display (a test run's parallel jobs), twice in a row at times.
    [ "$rc" -ne 0 ] && [ "$attempt" -lt "$attempts" ] && grep -q '^X Error of failed request' "$out" || break
    echo "wine.sh: the X server refused a request of Wine's display driver; running the program again"
  done
  # own_desktop tells how its program ended; a program run without it, or Wine itself, gets this line.
  if [ "$wine_rc" -ne 0 ] && ! grep -q '^own_desktop: ' "$out"; then
    why=""
    [ "$wine_rc" -gt 128 ] && why=" (the status of a process ended by signal $(kill -l $((wine_rc - 128)) 2>/dev/null || true))"
    echo "wine.sh: wine $1 ended with status $wine_rc$why"
  fi
  rm -f "$out"
  exit $rc
  ;;
*) echo "usage: wine.sh start|stop|run STATE_DIR [args]" >&2; exit 2 ;;
esac
