# Helpers for the scripts of DesktopUser (tests/gui/desktop_user.h); $PID is the test program.
# Every wait is bounded. A window is given the keyboard before keys go to it: the virtual
# display has no window manager to do so.

window_named() {
  timeout 15 xdotool search --sync --all --onlyvisible --pid "$PID" --name "^$1\$" | head -n 1
}

new_window() {
  end=$(($(date +%s) + 15))
  while [ "$(date +%s)" -lt "$end" ]; do
    for id in $(xdotool search --onlyvisible --pid "$PID" 2>/dev/null); do
      title=$(xdotool getwindowname "$id" 2>/dev/null)
      known=no
      for other in "$@"; do
        if [ "$title" = "$other" ]; then known=yes; fi
      done
      if [ "$known" = no ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no new window appeared" >&2
  return 1
}

focus() {
  timeout 5 xdotool windowfocus --sync "$1"
  sleep 0.3
}

press() {
  window=$1
  shift
  focus "$window"
  xdotool key --clearmodifiers "$@"
}

type_into() {
  focus "$1"
  xdotool type --delay 15 "$2"
}

closed() {
  end=$(($(date +%s) + 10))
  while [ "$(date +%s)" -lt "$end" ]; do
    if ! xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -qx "$1"; then return 0; fi
    sleep 0.1
  done
  echo "window $1 stayed open: ending its program" >&2
  xdotool windowkill "$1"
  return 1
}
