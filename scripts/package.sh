#!/usr/bin/env bash
# Builds the Debian package (build/orvia_<version>_<arch>.deb) and checks it with lintian and
# desktop-file-validate. With --install it also installs the package on this machine, starts
# orvia-cli and the program as a new user (whose installation the first start makes), checks
# that user's installation and that nothing was written under /usr, keeps a screenshot of the
# program in build/package-check/, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# What the package holds is built first, then packed; the lock keeps builds sharing the
# machine one at a time.
rm -f "$BUILD_DIR"/orvia_*.deb
flock /tmp/orvia-build.lock cmake --build "$BUILD_DIR" --target package_contents -- -j2
flock /tmp/orvia-build.lock cmake --build "$BUILD_DIR" --target package
deb=$(ls "$BUILD_DIR"/orvia_*.deb)
echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "== desktop-file-validate"
desktop-file-validate packaging/orvia.desktop && echo "orvia.desktop: válido"

echo "== lintian"
# Errors fail the script; warnings and information are listed.
lintian --fail-on error --info --display-info "$deb"

[ "${1:-}" = "--install" ] || exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
user=${ORVIA_PACKAGE_TEST_USER:-tester}
check="$BUILD_DIR/package-check"
rm -rf "$check"
mkdir -p "$check"

echo "== apt install $deb"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
trap '$SUDO apt-get remove -y -qq orvia >/dev/null' EXIT
id "$user" >/dev/null 2>&1 || $SUDO useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)
$SUDO rm -rf "$home/.local/share/orvia"
stamp=$(mktemp)
sleep 1

echo "== first start of orvia-cli as $user"
# The first command the user runs makes the installation; the example exam it reads is one of it.
$SUDO su - "$user" -c 'orvia-cli read-exam "$HOME/.local/share/orvia/dados/EXEMPLOS/Normal01"' >"$check/read-exam.json" || true
head -c 200 "$check/read-exam.json"; echo
mine="$home/.local/share/orvia"
failed=0
need() { if eval "$2"; then echo "ok: $1"; else echo "FALHOU: $1"; failed=1; fi; }
need "orvia-cli leu um exemplo do usuário" "[ -s '$check/read-exam.json' ]"
need "ORVIA.INI do usuário" "$SUDO test -f '$mine/ORVIA.INI'"
need "dados no diretório do usuário" "$SUDO grep -q '^DIRCT=$mine/dados' '$mine/ORVIA.INI'"
need "mapas do sistema" "$SUDO grep -q '^DIRMAPAS=/usr/lib/orvia/mapas' '$mine/ORVIA.INI'"
need "calibração" "$SUDO test -s '$mine/dados/Calibração/Coef.txt' && $SUDO grep -q '^ULTIMACALIB=..*' '$mine/ORVIA.INI'"
need "tabelas" "[ \$($SUDO ls '$mine/dados/Banco de Dados' | wc -l) -ge 5 ]"
need "exemplos" "[ \$($SUDO ls '$mine/dados/EXEMPLOS' | wc -l) -ge 30 ]"
need "clínica de demonstração" "[ \$($SUDO find '$mine/dados/EXAMES' -type f | wc -l) -gt 0 ]"
need "ajuda" "$SUDO test -f '$mine/ajuda/AjudaPrincipal.html'"
need "dono: $user" "[ -z \"\$($SUDO find '$mine' ! -user '$user' -print -quit)\" ]"

echo "== the program as $user, under Xvfb"
$SUDO su - "$user" -c 'rm -f /tmp/orvia-tela.png; timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "orvia & sleep 30; import -window root /tmp/orvia-tela.png; kill \$!"' || true
$SUDO cp "/tmp/orvia-tela.png" "$check/orvia.png" || true
need "captura de tela" "[ -s '$check/orvia.png' ]"

echo "== written under /usr since the installation"
written=$($SUDO find /usr -newer "$stamp" -print 2>/dev/null | head -20)
need "nada escrito em /usr" "[ -z '$written' ]"
[ -z "$written" ] || echo "$written"
rm -f "$stamp"
exit $failed
