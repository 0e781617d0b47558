#!/usr/bin/env bash
# Builds the Debian package with CPack and checks it: what it holds and where, its
# dependencies, lintian's verdict, and both programs run from the unpacked tree.
#   package_test.sh <build folder>
# Prints lintian's warnings; fails on any lintian error.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

rm -f "$build"/package/klq-se_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$build"/package/klq-se_*.deb)
[[ -f "${debs[0]}" && ${#debs[@]} -eq 1 ]] || fail "no single klq-se_*.deb in $build/package"
deb=${debs[0]}
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KB)"

# Contents.
dpkg-deb -c "$deb" | awk '{ print $6 ($7 ? " " $7 " " $8 : "") }' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/klq-se /usr/bin/klq /usr/lib/klq-se/klq-se /usr/lib/klq-se/klq \
         /usr/lib/klq-se/SYNTAX/KLQ.CFG /usr/lib/klq-se/Languages/Default.ini /usr/lib/klq-se/Library/ \
         /usr/lib/klq-se/Help/index.html /usr/lib/klq-se/Help/settings.html \
         /usr/share/applications/klq-se.desktop /usr/share/icons/hicolor/scalable/apps/klq-se.svg \
         /usr/share/mime/packages/klq-se-klq-script.xml /usr/share/mime/packages/klq-se-klq-library.xml \
         /usr/share/metainfo/org.example.klq_se.metainfo.xml \
         /usr/share/man/man1/klq.1.gz /usr/share/man/man1/klq-se.1.gz \
         /usr/share/bash-completion/completions/klq \
         /usr/share/doc/klq-se/copyright /usr/share/doc/klq-se/changelog.gz; do
  grep -q "^$f\( \|$\)" "$work/contents" || fail "$f is not in the package"
done
grep -qx '/usr/bin/klq-se -> ../lib/klq-se/klq-se' "$work/contents" || fail "/usr/bin/klq-se is not a relative link"
if grep -v '^/usr/' "$work/contents" | grep -qv '^/$'; then
  fail "files outside /usr: $(grep -v '^/usr/' "$work/contents" | grep -v '^/$' | head -3)"
fi

# Dependencies from the linked libraries; no maintainer scripts are needed (the desktop,
# MIME and icon caches follow by dpkg triggers), so removal leaves nothing behind.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqscintilla2-qt6 zlib1g; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [[ ! -e "$work/control/$script" ]] || fail "unexpected maintainer script $script"
done

# The unpacked tree: both programs answer, find their program folder through the link,
# and the installed program folder is read-only for the user.
dpkg-deb -x "$deb" "$work/root"
[[ "$("$work/root/usr/bin/klq" --version)" == "klq "* ]] || fail "klq --version"
[[ "$("$work/root/usr/bin/klq-se" --version)" == "klq-se "* ]] || fail "klq-se --version"
"$work/root/usr/bin/klq" lookup Instruction0 >"$work/lookup" || fail "klq lookup from the package"
[[ "$(cat "$work/lookup")" == XJQE ]] || fail "klq did not read the packaged reference database"
man -l "$work/root/usr/share/man/man1/klq.1.gz" >/dev/null 2>"$work/man.err" || fail "man klq"
man -l "$work/root/usr/share/man/man1/klq-se.1.gz" >/dev/null 2>>"$work/man.err" || fail "man klq-se"
[[ ! -s "$work/man.err" ]] || { cat "$work/man.err"; fail "the manual pages have warnings"; }
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.klq_se.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "appstreamcli does not accept the metainfo"; }
desktop-file-validate "$work/root/usr/share/applications/klq-se.desktop" >/dev/null || fail "desktop entry"

# The editor starts from the unpacked tree with a read-only program folder, as every
# user but root sees it, and keeps its writable files in the user's data folder.
if [[ -n "${KLQ_SMOKE:-1}" ]] && command -v xvfb-run >/dev/null; then
  source_dir=$(cd "$(dirname "$0")/../.." && pwd)
  chmod -R a-w "$work/root/usr/lib/klq-se"
  find "$work/root/usr/lib/klq-se" | sort >"$work/before"
  XDG_DATA_HOME="$work/data" "$source_dir/tests/smoke/smoke.sh" "$work/root/usr/bin/klq-se" "$work" >"$work/smoke.log" 2>&1 \
    || { cat "$work/smoke.log"; fail "klq-se did not start from the package"; }
  find "$work/root/usr/lib/klq-se" | sort | diff "$work/before" - || fail "the editor wrote into its program folder"
  [[ -d "$work/data/klq-se" ]] || fail "the editor made no data folder in \$XDG_DATA_HOME"
fi

# Lintian: no errors; its warnings are listed.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then
  grep -v 'root privileges' "$work/lintian.log"
  fail "lintian reports errors"
fi
grep '^W:' "$work/lintian.log" | sed 's/^/package: lintian /' || true
echo "package: lintian: no errors, $(grep -c '^W:' "$work/lintian.log") warnings"
echo "package: passed"
