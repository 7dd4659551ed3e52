# Installing the Debian packages that a command of dev.sh needs: sourced by dev.sh, and by its test
# (tests/install/test_setup.cpp), which puts stand-ins for sudo, apt-get and dpkg-query on the PATH.
# shellcheck shell=bash

# Prints how to run a command as root here ("sudo", or nothing for root), or fails when this user cannot.
# A user who may sudo without a password (as cloud images make their user, often with the password locked) is
# asked nothing: sudo -n tries first, and sudo -v, which asks for the password, only after.
root_prefix() {
    if [ "$(id -u)" -eq 0 ]; then
        return 0
    fi
    command -v sudo >/dev/null || return 1
    if sudo -n true 2>/dev/null || sudo -v; then
        echo sudo
        return 0
    fi
    return 1
}

# install_missing COMMAND RECOMMENDS PACKAGE...: installs what of the packages is missing, waiting for another
# install to finish first. COMMAND names the dev.sh command for the messages; RECOMMENDS is apt-get's flag
# against Recommends, or empty where they are wanted.
install_missing() {
    local mode=$1 missing=() p prefix without_recommends=()
    [ -n "$2" ] && without_recommends=("$2")
    shift 2
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! prefix="$(root_prefix)"; then
        echo "$0 $mode needs these Debian packages, and only root can install them:" >&2
        echo "    apt-get install ${without_recommends[*]} ${missing[*]}" >&2
        echo "Run that as root (su -c '...'), or ask whoever runs this machine; then run $0 $mode again." >&2
        exit 1
    fi
    local as_root=()
    [ -n "$prefix" ] && as_root=("$prefix")
    echo "Installing ${missing[*]} and what they need (the first run downloads a few hundred MB)"
    apt_waiting "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    apt_waiting "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${without_recommends[@]}" \
        "${missing[@]}"
}

# Runs an apt-get command; while another program holds one of apt's locks, waits for it (up to ten minutes).
apt_waiting() {
    local log waited=0
    log="$(mktemp)"
    while true; do
        if "$@" 2>&1 | tee "$log"; then
            rm -f "$log"
            return 0
        fi
        if ! grep -q -e "Could not get lock" -e "Unable to lock" "$log" || [ "$waited" -ge 600 ]; then
            rm -f "$log"
            return 1
        fi
        [ "$waited" -eq 0 ] && echo "Another program is installing or updating packages; waiting for it to finish..."
        sleep 5
        waited=$((waited + 5))
    done
}
