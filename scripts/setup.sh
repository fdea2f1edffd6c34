#!/usr/bin/env bash
# Installs every Debian package the project needs, only when something is missing.
# Safe to run again: it does nothing when all packages are present.
set -euo pipefail

packages=(
  build-essential g++ clang cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  fonts-dejavu-core
  xvfb
  desktop-file-utils appstream man-db
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "error: packages are missing and this is not root and there is no sudo: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive

# Another install or an automatic upgrade may hold the package manager's lock. Wait for it (with
# a message now and then) for up to TESSERA_APT_LOCK_WAIT seconds instead of failing at once.
lock_wait=${TESSERA_APT_LOCK_WAIT:-600}
case "$lock_wait" in
  '' | *[!0-9]*)
    echo "error: TESSERA_APT_LOCK_WAIT must be a whole number of seconds, got '$lock_wait'" >&2
    exit 1
    ;;
esac
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock)

lock_holder() {
  # Answers the first lock file some process holds a lock on ("" when none is). dpkg and apt take
  # fcntl locks, which /proc/locks lists by device and inode.
  local file inode
  for file in "${lock_files[@]}"; do
    [ -e "$file" ] || continue
    inode=$(stat -c %i "$file" 2>/dev/null) || continue
    if [ -r /proc/locks ] && grep -Eq ":${inode}[[:space:]]" /proc/locks; then
      echo "$file"
      return
    fi
  done
}

wait_for_lock() {
  local waited=0 held
  while held=$(lock_holder) && [ -n "$held" ]; do
    if [ "$waited" -ge "$lock_wait" ]; then
      return 1
    fi
    if [ $((waited % 15)) -eq 0 ]; then
      echo "Waiting for the package manager: another install or upgrade holds $held" \
        "(${waited}s of ${lock_wait}s)..."
    fi
    sleep 1
    waited=$((waited + 1))
  done
}

cannot_install() {
  echo "error: could not install: ${missing[*]}" >&2
  echo "  $1" >&2
  echo "  If another install or upgrade is running (see 'ps aux | grep -E \"apt|dpkg\"'), let it" \
    "finish and run ./scripts/setup.sh again; otherwise install the packages yourself:" >&2
  echo "    sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

apt_run() {
  # apt-get itself also waits on the lock, for whatever time is left.
  wait_for_lock || cannot_install "the package manager stayed busy for ${lock_wait}s."
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"
}

apt_run update -q || cannot_install "'apt-get update' failed (see above)."
apt_run install -y -q --no-install-recommends "${missing[@]}" ||
  cannot_install "'apt-get install' failed (see above)."
