#!/bin/sh
# Installs the build into a temporary prefix and runs what was installed:
# the programs far from the build tree, the desktop entry, the MIME package,
# the icons, the man pages and the completion; with PACKAGE=1 also builds the
# Debian package and reads its contents and Depends.
#   install_test.sh BUILD_DIR SOURCE_DIR WITH_WINDOW(0|1) PACKAGE(0|1)
set -eu
build=$1 source=$2 window=$3 package=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { if eval "$1"; then :; else fail "$2"; fi; }

cmake --install "$build" --prefix "$tmp/usr" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
p=$tmp/usr

# The programs answer from the prefix; the section helper is found in libexec.
check '[ -x "$p/bin/zelka-cli" ] && [ ! -e "$p/bin/zelka-cli-section" ]' "zelka-cli in bin, its helper not"
check '[ -x "$p/libexec/zelka/zelka-cli-section" ] && [ -x "$p/libexec/zelka/zelka-cli-plot" ]' \
  "the drawing helpers in libexec/zelka"
check '"$p/bin/zelka-cli" --version | grep -qx "zelka-cli [0-9][0-9.]*"' "zelka-cli --version"
cd "$tmp"
if "$p/bin/zelka-cli" section "$source/examples/ntd106c_P-1.cif" --coef fcalc --size 120x100 \
     --png "$tmp/section.png" >"$tmp/section.out" 2>"$tmp/section.err"; then
  check '[ "$(head -c 8 "$tmp/section.png" | od -An -tx1 | tr -d " ")" = 89504e470d0a1a0a ]' \
    "zelka-cli section wrote a PNG"
else
  fail "installed zelka-cli section: $(cat "$tmp/section.err")"
fi
if "$p/bin/zelka-cli" psd "$source/examples/ntd106c_P-1.cif" --spheres --grid 0.5 --points 500 \
     --plot "$tmp/psd.png" >"$tmp/psd.out" 2>"$tmp/psd.err"; then
  check '[ "$(head -c 8 "$tmp/psd.png" | od -An -tx1 | tr -d " ")" = 89504e470d0a1a0a ]' \
    "zelka-cli psd --plot wrote a PNG"
else
  fail "installed zelka-cli psd --plot: $(cat "$tmp/psd.err")"
fi

if [ "$window" = 1 ]; then
  check '[ -x "$p/bin/zelka" ]' "zelka in bin"
  # Answered on the terminal: no display is needed and no window opens.
  check 'env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$p/bin/zelka" --version | grep -qx "zelka [0-9][0-9.]*"' \
    "zelka --version"
  check 'env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$p/bin/zelka" --help | grep -q "^Usage: zelka"' \
    "zelka --help without a display"
  desktop=$p/share/applications/zelka.desktop
  check '[ -f "$desktop" ]' "the desktop entry"
  if command -v desktop-file-validate >/dev/null; then
    check 'desktop-file-validate "$desktop"' "desktop-file-validate"
  fi
  check 'grep -q "^MimeType=chemical/x-cif;" "$desktop" && grep -q "^Exec=zelka " "$desktop"' \
    "the desktop entry opens CIFs with zelka"
  check '[ -s "$p/share/man/man1/zelka.1.gz" ]' "zelka.1"
fi

# The MIME package as the shared MIME database reads it.
check '[ -f "$p/share/mime/packages/zelka.xml" ]' "the MIME package"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$p/share/mime" >/dev/null 2>&1 || true
  for glob in cif fcf res hkl; do
    check 'grep -q ":\*\.$glob\$" "$p/share/mime/globs2"' "the MIME database knows *.$glob"
  done
fi

# Icons: the drawing and PNGs of the size their folder names.
check '[ -f "$p/share/icons/hicolor/scalable/apps/zelka.svg" ]' "the SVG icon"
for size in 16 32 48 128 256; do
  png=$p/share/icons/hicolor/${size}x$size/apps/zelka.png
  check '[ "$(od -An -tu1 -j16 -N8 "$png" | awk "{print \$3*256+\$4, \$7*256+\$8}")" = "$size $size" ]' \
    "the ${size}x$size icon"
done

# Man pages: gzipped roff that man renders without complaint, a section per command.
man_cli=$p/share/man/man1/zelka-cli.1.gz
check '[ -s "$man_cli" ]' "zelka-cli.1"
if command -v man >/dev/null; then
  for page in "$p"/share/man/man1/*.1.gz; do
    MANWIDTH=80 man --warnings -l "$page" >"$tmp/page.txt" 2>"$tmp/page.err" || fail "man $page"
    check '[ ! -s "$tmp/page.err" ]' "man $page warns: $(cat "$tmp/page.err")"
  done
  MANWIDTH=80 man -l "$man_cli" >"$tmp/page.txt" 2>/dev/null
  for command in symops info map section psd peaks convert; do
    check 'grep -q "^   $command\$" "$tmp/page.txt"' "zelka-cli.1 has the command $command"
  done
  check 'grep -q -- "--grid" "$tmp/page.txt"' "zelka-cli.1 lists the options"
fi

# Completion: commands and a command's options, from the installed program.
completion=$p/share/bash-completion/completions/zelka-cli
check '[ -f "$completion" ]' "the bash completion"
if command -v bash >/dev/null; then
  got=$(bash -c '. "$1"; COMP_WORDS=(zelka-cli ma); COMP_CWORD=1; _zelka_cli "$2" ma zelka-cli;
                 echo "${COMPREPLY[*]}"; COMP_WORDS=(zelka-cli map --gr); COMP_CWORD=2;
                 _zelka_cli "$2" --gr map; echo "${COMPREPLY[*]}"' sh "$completion" "$p/bin/zelka-cli")
  check '[ "$got" = "map
--grd --grid" ]' "completion: got '$got'"
  # A value to type ("uff|bondi|FILE") completes as the listed words and files.
  mkdir "$tmp/completion" && touch "$tmp/completion/radii.txt"
  got=$(cd "$tmp/completion" && bash -c '. "$1"; COMP_WORDS=(zelka-cli pores x.cif --radii "");
                 COMP_CWORD=4; _zelka_cli "$2" "" --radii; echo "${COMPREPLY[*]}"' sh "$completion" "$p/bin/zelka-cli")
  check '[ "$got" = "uff bondi radii.txt" ]' "completion of --radii: got '$got'"
fi

if [ "$package" = 1 ]; then
  if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 ||
      { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
    deb=$(ls "$tmp"/deb/*.deb 2>/dev/null | head -n 1)
    if [ -n "$deb" ]; then
      dpkg-deb -c "$deb" >"$tmp/contents"
      for path in ./usr/bin/zelka-cli ./usr/libexec/zelka/zelka-cli-section \
                  ./usr/libexec/zelka/zelka-cli-plot \
                  ./usr/share/man/man1/zelka-cli.1.gz ./usr/share/mime/packages/zelka.xml \
                  ./usr/share/bash-completion/completions/zelka-cli; do
        check 'grep -q " $path\$" "$tmp/contents"' "the package holds $path"
      done
      depends=$(dpkg-deb -f "$deb" Depends)
      for library in libc6 libstdc++6 libfftw3-single3 libqt6gui6; do
        check 'echo "$depends" | grep -q "$library"' "Depends names $library: $depends"
      done
      if [ "$window" = 1 ]; then
        check 'grep -q " ./usr/bin/zelka$" "$tmp/contents"' "the package holds zelka"
        for library in libqt6widgets6 qt6-qpa-plugins; do
          check 'echo "$depends" | grep -q "$library"' "Depends names $library: $depends"
        done
      fi
    fi
  else
    echo "dpkg-deb or dpkg-shlibdeps missing: the package is not built"
  fi
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed tree and programs pass"
