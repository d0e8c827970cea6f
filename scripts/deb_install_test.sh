#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root made with debootstrap, as a user of a
# plain system would: `apt-get install ./shinestroke_*.deb` fetches exactly the dependencies the
# package declares. Then runs `shinestroke --version`, starts the program under Xvfb until its
# window shows, and removes the package, checking that none of its files stay behind.
# Needs root and the Debian mirror apt is configured with; downloads a minimal root (about
# 100 MB plus Qt) and takes several minutes, so it is not part of scripts/test.sh.
# Usage: scripts/deb_install_test.sh [package file, default dist/shinestroke_*_amd64.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot need it)" >&2; exit 2; }
deb=${1:-$(ls -t dist/shinestroke_*_amd64.deb 2>/dev/null | head -1)}
[ -f "$deb" ] || { echo "no package: run bash scripts/package.sh first" >&2; exit 2; }
bash scripts/setup.sh package

# The mirror apt already uses for bookworm, as apt itself reads its sources (sources.list, the
# one-line .list files and the deb822 .sources files under sources.list.d), so the test needs no
# other address. Without one it cannot go on.
mirror=$(apt-get indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(REPO_URI)' |
         awk '$1 == "deb" && $2 == "bookworm" { print $3; exit }' || true)
if [ -z "$mirror" ]; then
  echo "apt is configured with no Debian bookworm mirror (deb ... bookworm main) to debootstrap" \
       "from: add one to /etc/apt/sources.list or /etc/apt/sources.list.d/" >&2
  exit 2
fi

root=$(mktemp -d /var/tmp/shinestroke-root.XXXXXX)
chmod 755 "$root"  # apt downloads as the unprivileged _apt user
cleanup() {
  for m in dev/pts dev proc; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -20 "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq "./tmp/$(basename "$deb")" >/dev/null
in_root dpkg -L shinestroke >"$root/tmp/files"

echo "== shinestroke --version; the renderer behind shinestroke render"
in_root shinestroke --version
# With no FILE the renderer answers with its usage; the window program alone could not.
render_usage=$(in_root shinestroke render 2>&1 || true)
if ! grep -q '^Usage: shinestroke render' <<<"$render_usage"; then
  echo "$render_usage" >&2
  echo "FAILED: shinestroke render did not reach the installed renderer" >&2
  exit 1
fi

echo "== the window under Xvfb"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool >/dev/null
in_root bash -c '
  Xvfb :42 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
  xvfb=$!
  sleep 1
  DISPLAY=:42 shinestroke >/tmp/run.log 2>&1 &
  app=$!
  if DISPLAY=:42 timeout 30 xdotool search --sync --onlyvisible --name "^Shinestroke Version" >/dev/null; then
    status=0; echo "window shown"
  else
    status=1; echo "no window within 30 s"; cat /tmp/run.log
  fi
  kill $app $xvfb 2>/dev/null; wait 2>/dev/null
  exit $status'

echo "== apt-get purge shinestroke"
in_root apt-get purge -y -qq shinestroke >/dev/null
if in_root dpkg -s shinestroke >/dev/null 2>&1; then echo "FAILED: still installed" >&2; exit 1; fi
left=0
while read -r f; do
  if [ -f "$root$f" ]; then echo "left behind: $f" >&2; left=1; fi
done <"$root/tmp/files"
[ $left -eq 0 ] || { echo "FAILED: files left behind" >&2; exit 1; }
echo "deb install test passed"
