#!/usr/bin/env bash
# Runs one end-to-end case of the relay: the real TESMIR inside a private network and
# mount namespace, where loopback is the only network and /etc/resolv.conf and /etc/hosts
# are the test's, also on a root that has neither.
# Usage: relay-e2e-netns.sh <path to TESMIR> <case> [<dispatch driver>]
# With the workbench's dispatch driver it runs that case of the workbench's online order
# (tests/workbench/dispatch/e2e) instead, in a private process namespace as well, so that
# the workbench's look for a running relay sees only the test's processes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: the relay's end-to-end tests must run as root (network namespace, port 25)."
  exit 77
fi
if [ ! -x "$1" ]; then
  echo "FAILED: no program at $1; build TESMIR first."
  exit 1
fi
script="$here/../tests/relay/e2e/relay_e2e.py"
namespaces=(--mount --net --propagation private)
if [ $# -ge 3 ]; then
  script="$here/../tests/workbench/dispatch/e2e/dispatch_e2e.py"
  namespaces+=(--pid --fork --mount-proc)
fi
# Containers without the right capability, or a root that is no mount point, cannot make
# the namespaces: that is no fault of the relay, so the case is skipped.
if ! error="$(unshare "${namespaces[@]}" -- true 2>&1)"; then
  echo "SKIPPED: cannot make a private network and mount namespace here: $error"
  exit 77
fi
# The cases mount their own /etc/hosts and /etc/resolv.conf over the machine's. A root
# without them (a bare debootstrap one) has nothing to mount over: there /etc becomes,
# inside the private mount namespace only, a tmpfs copy of itself with empty ones. The copy
# is read through the covered /etc, the subshell's working folder.
own_etc='
missing=""
for name in hosts resolv.conf; do
  [ -e "/etc/$name" ] || missing="$missing $name"
done
if [ -n "$missing" ]; then
  if ! error="$( (cd /etc && mount -t tmpfs -o mode=0755 orba-etc /etc && cp -a . /etc/) 2>&1)"; then
    echo "SKIPPED: cannot give the private namespace its own /etc/hosts: $error"
    exit 77
  fi
  for name in $missing; do
    rm -f "/etc/$name"
    : >"/etc/$name"
  done
fi
exec "$@"'
# unshare keeps mounts private to the new namespace; nothing leaks into the host.
exec unshare "${namespaces[@]}" -- /bin/bash -c "$own_etc" own-etc /usr/bin/python3 "$script" "$@"
