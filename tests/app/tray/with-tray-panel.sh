#!/bin/bash
# Runs a command beside a real tray host: Xfce's panel with only its tray on the X display
# (run under xvfb-run), on a private D-Bus session bus, both ended afterwards.
#   with-tray-panel.sh sni COMMAND...     the command shares the panel's bus, so Qt hands its
#                                         tray icon and menu to the panel over D-Bus
#   with-tray-panel.sh xembed COMMAND...  the command gets a bus of its own with no tray host
#                                         on it, so Qt docks the icon into the panel's X tray
set -u
mode=$1
shift
dir=$(mktemp -d /tmp/orvane-tray-panel.XXXXXX)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null
    # Up to 5 s to end, then they are killed.
    for _ in $(seq 100); do
        kill -0 "${pids[@]}" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "${pids[@]}" 2>/dev/null
    wait
    rm -rf "$dir"
}
trap cleanup EXIT

# Runs Qt's and GLib's bus clients on a bus of our own at $dir/$1 (its address in $bus).
start_bus() {
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/$1" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -S "$dir/$1" ] && break
        sleep 0.05
    done
    bus="unix:path=$dir/$1"
}

# Whether `name` has an owner on `bus`.
owned() {
    DBUS_SESSION_BUS_ADDRESS=$bus timeout 2 gdbus call --session --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "$1" \
        2>/dev/null | grep -q true
}

# Waits up to 10 s for `name` on `bus`.
wait_for_name() {
    for _ in $(seq 200); do
        owned "$1" && return 0
        sleep 0.05
    done
    echo "$1 did not appear on the bus:" >&2
    cat "$dir/panel.log" >&2
    exit 1
}

mkdir -p "$dir/config/xfce4/xfconf/xfce-perchannel-xml" "$dir/runtime"
chmod 700 "$dir/runtime"
cat >"$dir/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML

start_bus panel-bus
panel_bus=$bus
export XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache XDG_DATA_HOME=$dir/data \
    XDG_RUNTIME_DIR=$dir/runtime
# The panel's settings daemon runs here rather than from the bus, so it ends with the rest.
DBUS_SESSION_BUS_ADDRESS=$panel_bus /usr/lib/*/xfce4/xfconf/xfconfd \
    >"$dir/xfconfd.log" 2>&1 &
pids+=($!)
wait_for_name org.xfce.Xfconf
DBUS_SESSION_BUS_ADDRESS=$panel_bus NO_AT_BRIDGE=1 GTK_A11Y=none \
    xfce4-panel --disable-wm-check >"$dir/panel.log" 2>&1 &
pids+=($!)
# Its tray takes the D-Bus watcher and the X tray selection together.
wait_for_name org.kde.StatusNotifierWatcher

if [ "$mode" = sni ]; then
    app_bus=$panel_bus
else
    start_bus app-bus
    app_bus=$bus
fi
DBUS_SESSION_BUS_ADDRESS=$app_bus "$@"
status=$?
exit $status
