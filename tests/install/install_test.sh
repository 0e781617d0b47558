#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lies where, runs `klq` from
# the prefix's bin/ and starts `klq-se` from there under a virtual X server.
#   install_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }

fail() { echo "install: $*"; exit 1; }
for f in lib/klq-se/klq-se lib/klq-se/klq lib/klq-se/SYNTAX/KLQ.CFG lib/klq-se/Languages/Default.ini \
         share/applications/klq-se.desktop share/icons/hicolor/scalable/apps/klq-se.svg \
         share/icons/hicolor/scalable/mimetypes/text-x-klq-script.svg \
         share/mime/packages/klq-se-klq-script.xml share/mime/packages/klq-se-klq-library.xml \
         lib/klq-se/Help/index.html share/man/man1/klq.1.gz share/man/man1/klq-se.1.gz \
         share/bash-completion/completions/klq share/metainfo/org.example.klq_se.metainfo.xml; do
  [[ -e "$prefix/$f" ]] || fail "$f is missing"
done
for p in klq-se klq; do
  [[ -L "$prefix/bin/$p" && -x "$prefix/bin/$p" ]] || fail "bin/$p is not a link to the program"
done
# A temporary prefix holds no reserved character: the program path stands unquoted.
grep -qx "Exec=$prefix/bin/klq-se %f" "$prefix/share/applications/klq-se.desktop" || fail "wrong Exec line"
grep -q '^MimeType=text/x-klq-script;text/x-klq-library;$' "$prefix/share/applications/klq-se.desktop" \
  || fail "wrong MimeType line"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/klq-se.desktop" || fail "the desktop entry is not valid"
fi

# klq finds its program folder (the reference database) through the link.
(cd / && "$prefix/bin/klq" syntax-log --fast >"$prefix/klq.log" 2>&1) || { cat "$prefix/klq.log"; fail "klq failed"; }
grep -q "KLQ.CFG" "$prefix/klq.log" || { cat "$prefix/klq.log"; fail "klq did not read its reference database"; }

# The desktop program starts from bin/, shows its window and closes cleanly.
(cd / && "$source/tests/smoke/smoke.sh" "$prefix/bin/klq-se" "$prefix") || fail "klq-se did not start from bin/"
echo "install: passed"
