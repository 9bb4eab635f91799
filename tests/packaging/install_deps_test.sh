#!/usr/bin/env bash
# scripts/install-deps.sh names only real packages (a virtual name is never reported as
# installed and would be installed again at every start), and once they are installed a
# start runs no apt-get at all.
# Usage: install_deps_test.sh INSTALL_DEPS
set -u
script=$1
fail=0

# One apt-cache call: a virtual or unknown name gets no record of its own.
names=$("$script" --test --list)
# shellcheck disable=SC2086
records=$(apt-cache show --no-all-versions $names 2>/dev/null | sed -n 's/^Package: //p')
for p in $names; do
  if ! grep -qxF "$p" <<<"$records"; then
    echo "FAIL: '$p' is not a real package (virtual, or unknown to apt)"
    fail=1
  fi
done

# Stand-ins that fail loudly if the script reaches for apt-get or sudo.
fakes=$(mktemp -d "${TMPDIR:-/tmp}/velquo-install-deps.XXXXXX")
trap 'rm -rf "$fakes"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s called: $*" >&2\nexit 1\n' "$tool" >"$fakes/$tool"
  chmod +x "$fakes/$tool"
done
for part in --run --test; do
  if ! out=$(PATH="$fakes:$PATH" "$script" "$part" 2>&1) || [ -n "$out" ]; then
    echo "FAIL: install-deps.sh $part on an installed machine: $out"
    fail=1
  fi
done
# The run part leaves out what only the tests need.
if "$script" --run --list | grep -qxE 'clang|libgtest-dev|libbenchmark-dev|xdotool'; then
  echo "FAIL: the run part holds test packages"
  fail=1
fi
exit $fail
