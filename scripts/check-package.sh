#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it as a user
# would see it: check-package.sh [BUILD_DIR] (default build). Fails when
# the package lacks the programs, the compressed manual pages, the help
# files, the copyright or the completion; when its Depends do not name the
# ncurses and CUPS libraries; when the programs unpacked from it do not
# run and tell the package's version; or when lintian finds an error, a
# warning or a missing hardening in it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

rm -f "$build"/vx_*.deb
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
  echo "$log" >&2
  echo "check-package: cpack -G DEB failed" >&2
  exit 1
fi
debs=("$build"/vx_*.deb)
[ -f "${debs[0]}" ] || { echo "check-package: cpack made no vx_*.deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/vx ./usr/bin/vxutil \
  ./usr/share/man/man1/vx.1.gz ./usr/share/man/man1/vxutil.1.gz \
  ./usr/share/vx/VX_HELP.TXT ./usr/share/vx/VX172B.001 \
  ./usr/share/doc/vx/copyright ./usr/share/bash-completion/completions/vxutil; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
if grep -q '^\./usr/share/man/.*\.[0-9]$' <<<"$contents"; then
  fail "a manual page is not compressed"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -Eq '(^|, )libncursesw[0-9]+( |,|$)' <<<"$depends" || fail "Depends names no ncursesw library"
grep -Eq '(^|, )libcups2( |,|$)' <<<"$depends" || fail "Depends names no CUPS library"
version=$(dpkg-deb -f "$deb" Version)

# Unpacked into a scratch root, as dpkg would install it.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
[ "$("$root/usr/bin/vxutil" --version)" = "vxutil $version" ] || fail "vxutil --version does not say $version"
[ "$("$root/usr/bin/vx" --version)" = "vx $version" ] || fail "vx --version does not say $version"
"$root/usr/bin/vx" --help | grep -qF "from $root/usr/share/vx." ||
  fail "the unpacked vx does not look for its help files in $root/usr/share/vx"
for page in vx vxutil; do
  gzip -dc "$root/usr/share/man/man1/$page.1.gz" | head -n 1 | grep -qF "\"vx $version\"" ||
    fail "the manual page $page.1 does not carry version $version"
done
grep -qF "MIT License" "$root/usr/share/doc/vx/copyright" || fail "the copyright names no licence"

# Debian's own checks of the package: no error (E:) or warning (W:), and
# no hardening-no-* tag at any level (fortify, stack protector, relro,
# bindnow), no section a program does not need. Other info tags are
# shown, not failed on. lintian's remark that it should not run as root
# is no finding.
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/deps.sh test)"
else
  # Status 1 is lintian's own failure (2 only says that it found errors).
  status=0
  findings=$(lintian --display-info "$deb" 2>&1) || status=$?
  findings=$(grep -v '^running with root privileges' <<<"$findings" || true)
  [ -z "$findings" ] || echo "$findings"
  if ((status == 1)); then
    fail "lintian could not check the package"
  elif grep -Eq '^[EW]: |hardening-no-|binary-has-unneeded-section' <<<"$findings"; then
    fail "lintian finds errors, warnings or a missing hardening in the package"
  fi
fi

if ((failures > 0)); then
  echo "check-package: $failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed (vx $version)"
