#!/usr/bin/env bash
# Runs one end-to-end case of the relay: the real TESMIR inside a private network and
# mount namespace, where loopback is the only network and /etc/resolv.conf and /etc/hosts
# are the test's.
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
# unshare keeps mounts private to the new namespace; nothing leaks into the host.
exec unshare "${namespaces[@]}" -- /usr/bin/python3 "$script" "$@"
