#!/usr/bin/env bash
# Builds the Debian package from build/ and checks it: its control file declares the libraries the program links
# and what it loads at run time, and apt would install it on this system (a simulation: nothing is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
rm -f build/kamora_*.deb
log=$(cd build && cpack -G DEB 2>&1) || { echo "$log" >&2; exit 1; }
deb=$(ls build/kamora_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6webenginewidgets6 libqt6charts6 libsqlite3-0 libqrencode4 libicu72 \
              libqt6webenginecore6-bin qt6-translations-l10n fonts-liberation iso-codes; do
    echo "$depends" | grep -q "$needed" || { echo "FAIL: $deb does not depend on $needed: $depends" >&2; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
echo "$contents" | grep -q './usr/bin/kamora$' || { echo "FAIL: no /usr/bin/kamora in $deb" >&2; exit 1; }
if [ "$(id -u)" -eq 0 ]; then
    apt-get install -s -q "./$deb" >/dev/null || { echo "FAIL: apt would not install $deb" >&2; exit 1; }
fi
echo "package $deb: ok"
