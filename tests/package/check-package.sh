#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package from end to end: builds it (scripts/package.sh), builds the programs a
# second time in another folder and compares them byte for byte, checks what the package holds
# (licence, changelog, section), validates its desktop entry, AppStream metadata and file
# type, runs lintian (pedantic too), installs it with apt, runs the installed programs from
# PATH, asks xdg-mime about a sample file, renders the manual pages, tries the bash
# completion, then purges the package and checks nothing is left.
# Installing needs root (or sudo). Prints one line per check and closes with
# "package checks: N passed, N failed"; exit status 1 when a check failed.
# Usage: tests/package/check-package.sh [BUILD_DIR]   (default build-package)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
here=tests/package
build=${1:-build-package}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

passed=0
failed=0
log=$(mktemp)
work=$(mktemp -d)
installed_here=""
finish() {
    if [ -n "$installed_here" ]; then $SUDO apt-get purge -y -qq kivo-dovi >/dev/null 2>&1; fi
    rm -rf "$work" "$log"
}
trap finish EXIT

# check NAME COMMAND...: runs COMMAND, counts it, shows its output when it fails.
check() {
    local name=$1
    shift
    if "$@" >"$log" 2>&1; then
        echo "ok   $name"
        passed=$((passed + 1))
        return 0
    fi
    echo "FAIL $name"
    sed 's/^/     | /' "$log"
    failed=$((failed + 1))
    return 1
}
# same TEXT EXPECTED: a comparison that shows both sides when they differ.
same() {
    [ "$1" == "$2" ] && return 0
    echo "got:      $1"
    echo "expected: $2"
    return 1
}
closing() {
    echo "package checks: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

echo "== package: build =="
if ! deb=$(scripts/package.sh "$build" | tail -n1) || [ ! -f "$deb" ]; then
    echo "FAIL package build (scripts/package.sh)"
    failed=$((failed + 1))
    closing
fi
echo "     $deb"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^KIVO_APP_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$app_id" ] || app_id=$(sed -n 's/^set(KIVO_APP_ID \(.*\))$/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
mkdir -p "$work/deb"
dpkg-deb -x "$deb" "$work/deb"

echo "== package: contents =="
field() { dpkg-deb -f "$deb" "$1"; }
check "file name kivo-dovi_${version}_${arch}.deb" same "$(basename "$deb")" "kivo-dovi_${version}_${arch}.deb"
check "package name, version and architecture" \
    same "$(field Package) $(field Version) $(field Architecture)" "kivo-dovi $version $arch"
depends_on() {
    local depends
    depends=$(field Depends)
    echo "Depends: $depends"
    local names
    names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
    for library in "$@"; do
        grep -Fqx "$library" <<<"$names" || { echo "missing $library"; return 1; }
    done
}
check "library dependencies computed by dpkg-shlibdeps" \
    depends_on libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6
contents() {
    # mode and path of every file, owners checked separately
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort
}
check "files and their modes are the expected list" \
    diff -u <(grep -v '^#' "$here/expected-files" | sort) <(contents)
check "every file and folder belongs to root:root" \
    same "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"' | head -5)" ""
copyright=$work/deb/usr/share/doc/kivo-dovi/copyright
check "copyright names the project" grep -q "^Upstream-Name: Kivo-Dovi$" "$copyright"
gpl_copyright() { # machine-readable, every file under the GPL 3 or later, its text on the system
    head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
        same "$(sed -n 's/^License: //p' "$copyright" | sort -u)" "GPL-3+" &&
        grep -q '/usr/share/common-licenses/GPL-3' "$copyright" &&
        ! grep -qi 'all rights reserved' "$copyright"
}
check "copyright: DEP-5, GPL-3+ for every file" gpl_copyright
check "LICENSE holds the GPL version 3" cmp LICENSE /usr/share/common-licenses/GPL-3
check "section electronics" same "$(field Section)" electronics
zcat "$work/deb/usr/share/doc/kivo-dovi/changelog.gz" >"$work/changelog"
check "changelog's newest entry is $version" \
    same "$(dpkg-parsechangelog -l "$work/changelog" -SVersion)" "$version"
check "changelog's distribution is unstable" \
    same "$(dpkg-parsechangelog -l "$work/changelog" -SDistribution)" unstable
not_in_future() {
    local stamp
    stamp=$(dpkg-parsechangelog -l "$work/changelog" -STimestamp)
    echo "changelog $(date -u -d "@$stamp"), now $(date -u)"
    [ "$stamp" -le "$(date +%s)" ]
}
check "changelog's date is not in the future" not_in_future
# The source files' licence line (scripts/add-spdx.sh puts it in place).
check "every source file has its SPDX line" scripts/add-spdx.sh --check

echo "== package: reproducible =="
# The programs once more, in a second folder with the same flags: the same bytes.
again=${build%/}-again
if scripts/package.sh --programs-only "$again" >"$log" 2>&1; then
    for program in src/cli/kivo src/editor/kivo-dovi src/sim/kivo-sim; do
        check "two builds give the same $(basename "$program")" cmp "$build/$program" "$again/$program"
    done
    # The packed programs are those of the first build (stripped).
    same_as_packed() {
        local program=$1 copy=$work/stripped-$(basename "$1")
        strip -o "$copy" "$build/$program" && cmp "$copy" "$work/deb/usr/bin/$(basename "$program")"
    }
    check "the packed kivo is the build's" same_as_packed src/cli/kivo
else
    echo "FAIL second build of the programs (scripts/package.sh --programs-only $again)"
    sed 's/^/     | /' "$log"
    failed=$((failed + 1))
fi
check "no __DATE__ or __TIME__ in the sources" \
    bash -c '! grep -rnE "__(DATE|TIME|TIMESTAMP)__" src'

echo "== package: desktop entry, AppStream, file type, icons =="
desktop=$work/deb/usr/share/applications/$app_id.desktop
metainfo=$work/deb/usr/share/metainfo/$app_id.metainfo.xml
check "desktop-file-validate $app_id.desktop" \
    bash -c "out=\$(desktop-file-validate '$desktop' 2>&1); echo \"\$out\"; [ -z \"\$out\" ]"
# Without the network (the screenshot's address is not fetched); warnings fail as errors do.
appstream_valid() {
    local out
    out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)
    local status=$?
    echo "$out"
    [ $status -eq 0 ] && ! grep -Eq '^(E|W):' <<<"$out"
}
check "appstreamcli validate $app_id.metainfo.xml" appstream_valid
metainfo_names() { # the id, the desktop entry it launches, its newest release
    xmllint --xpath 'concat(/component/id, " ", /component/launchable[@type="desktop-id"], " ", /component/releases/release[1]/@version)' "$metainfo"
}
check "AppStream id, desktop entry and release" \
    same "$(metainfo_names)" "$app_id $app_id.desktop $version"
for tag in summary description/p screenshots/screenshot/caption; do
    check "AppStream $tag" bash -c "[ -n \"\$(xmllint --xpath 'string(/component/$tag)' '$metainfo')\" ]"
done
check "AppStream content rating" xmllint --xpath '/component/content_rating[@type="oars-1.1"]' "$metainfo"
check "the window tells Wayland its desktop entry" grep -q "setDesktopFileName(KIVO_APP_ID)" src/editor/main.cpp
xml=$work/deb/usr/share/mime/packages/kivo-dovi.xml
check "MIME XML is well-formed" xmllint --noout "$xml"
# A database of the type alone, as shared-mime-info builds it, asked through File::MimeInfo.
mkdir -p "$work/mime-home/mime/packages"
cp "$xml" "$work/mime-home/mime/packages/"
check "update-mime-database accepts the MIME XML" \
    bash -c "out=\$(update-mime-database -V '$work/mime-home/mime' 2>&1); echo \"\$out\"; ! grep -Eiq 'error|warning|unknown' <<<\"\$out\""
mimetype_of() { # FILE [--magic-only]: the type the temporary database gives a file
    XDG_DATA_HOME=$work/mime-home XDG_DATA_DIRS=/usr/share mimetype -b "${@:2}" "$1"
}
printf '[Version]\nKivo9 Pro=Kivo-Dovi Note\n[General]\n' >"$work/lf-endings"
cp samples/site-a.Kivo9 "$work/crlf-endings"
cp samples/site-a.Kivo9 "$work/lower-case.kivo9"
printf '[Version]\nName=something else\n' >"$work/other-ini"
check "*.Kivo9 by extension" same "$(mimetype_of samples/site-a.Kivo9)" application/x-kivo9
check "*.kivo9 by extension, any letter case" same "$(mimetype_of "$work/lower-case.kivo9")" application/x-kivo9
check "by content, CR LF lines" same "$(mimetype_of "$work/crlf-endings" -M)" application/x-kivo9
check "by content, LF lines" same "$(mimetype_of "$work/lf-endings" -M)" application/x-kivo9
check "another INI file is not a Kivo9 file" same "$(mimetype_of "$work/other-ini" -M)" text/plain
png_size() { identify -format '%wx%h' "$1"; }
for icon in "$work"/deb/usr/share/icons/hicolor/*x*/apps/kivo-dovi.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    check "icon $size is $size pixels" same "$(png_size "$icon")" "$size"
done

echo "== package: lintian =="
lintian_clean() {
    # Errors, warnings and pedantic tags fail; info tags are shown only.
    lintian --pedantic --display-info --fail-on error,warning,pedantic "$deb"
}
check "lintian --pedantic: no errors, no warnings, no pedantic tags" lintian_clean &&
    sed 's/^/     | /' "$log"

echo "== package: install =="
if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "$deb")" >"$log" 2>&1; then
    echo "FAIL apt-get install ./$(basename "$deb")"
    sed 's/^/     | /' "$log"
    failed=$((failed + 1))
    closing
fi
installed_here=1
echo "ok   apt-get install ./$(basename "$deb")"
passed=$((passed + 1))
installed_files() { grep -v '^#' "$here/expected-files" | awk '{ print substr($2, 2) }'; }
all_present() { local f; for f in $(installed_files); do [ -f "$f" ] || { echo "missing $f"; return 1; }; done; }
check "every file is installed" all_present
# The programs from PATH, in a clean environment with a home of their own.
run() { env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work" \
    QT_QPA_PLATFORM=offscreen "$@"; }
mkdir -p "$work/home"
check "kivo is /usr/bin/kivo" same "$(run bash -c 'command -v kivo')" /usr/bin/kivo
check "kivo --version" same "$(run kivo --version)" "kivo $version"
check "kivo-sim --help" bash -c "$(declare -f run); run kivo-sim --help | grep -q '^Usage: kivo-sim'"
check "kivo-sim --version" same "$(run kivo-sim --version)" "kivo-sim $version"
check "kivo-dovi --version (offscreen)" \
    bash -c "$(declare -f run); run kivo-dovi --version | grep -qx '.* $version'"
# No display at all, as over SSH: the texts need none.
no_display() { env -i PATH=/usr/bin:/bin HOME="$work/home" "$@"; }
check "kivo-dovi --version without a display" \
    bash -c "$(declare -f no_display); no_display kivo-dovi --version | grep -qx '.* $version'"
check "kivo-dovi --help without a display" \
    bash -c "$(declare -f no_display); no_display kivo-dovi --help | grep -q '^Usage: kivo-dovi'"
check "kivo show of the sample" bash -c "$(declare -f run); run kivo show samples/site-a.Kivo9 >/dev/null"
check "xdg-mime query filetype samples/site-a.Kivo9" \
    same "$(run xdg-mime query filetype samples/site-a.Kivo9)" application/x-kivo9
check "xdg-mime query default application/x-kivo9" \
    same "$(run xdg-mime query default application/x-kivo9)" "$app_id.desktop"
render() { # PAGE: man renders it without a groff warning
    local out
    out=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null) || return 1
    [ -z "$out" ] || { echo "$out"; return 1; }
    MANWIDTH=80 man -l "$1" | grep -q "^EXIT STATUS"
}
for page in kivo kivo-dovi kivo-sim; do
    check "man -l $page.1.gz" render "/usr/share/man/man1/$page.1.gz"
    check "man -w $page finds the page" same "$(man -w "$page")" "/usr/share/man/man1/$page.1.gz"
done
complete_words() { # WORDS...: what bash completion offers for the last word after "kivo"
    # Loaded as an interactive shell would, by bash-completion's loader from its folder.
    run bash -c '
        source /usr/share/bash-completion/bash_completion
        __load_completion kivo && complete -p kivo >/dev/null || exit 1
        COMP_WORDS=(kivo "$@"); COMP_CWORD=$#; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
        _kivo; printf "%s\n" "${COMPREPLY[@]}"' \
        complete_words "$@"
}
check "bash completion: commands" same "$(complete_words s | xargs)" "show set"
check "bash completion: field names for set" \
    same "$(complete_words set samples/site-a.Kivo9 'txtRIC[3' | xargs)" "txtRIC[3]= txtRIC[30]= txtRIC[31]= txtRIC[32]= txtRIC[33]= txtRIC[34]="
check "bash completion: field names of a list array" \
    same "$(complete_words set samples/site-a.Kivo9 'txtRIC[3]=1' lstBaudK | xargs)" "lstBaudKivo9[0]= lstBaudKivo9[1]= lstBaudKivo9[2]= lstBaudKivo9[3]="
check "bash completion: rates" same "$(complete_words read -b 1 | xargs)" "1200 19200 115200"
check "bash completion: set offers no read-only field" \
    same "$(complete_words set samples/site-a.Kivo9 'txtMsg[2' | xargs)" "txtMsg[20]= txtMsg[21]= txtMsg[22]= txtMsg[23]= txtMsg[24]= txtMsg[25]= txtMsg[26]= txtMsg[27]= txtMsg[29]="
check "bash completion: commands for help" same "$(complete_words help s | xargs)" "show set"
check "bash completion: field names for fields" \
    same "$(complete_words fields 'txtRIC[3' | xargs)" "txtRIC[3] txtRIC[30] txtRIC[31] txtRIC[32] txtRIC[33] txtRIC[34]"
check "bash completion: paper sizes" \
    same "$(complete_words report samples/site-a.Kivo9 --paper '' | xargs)" "a4 letter"
check "bash completion: ports" same "$(complete_words read -p COM1 | xargs)" "COM1 COM10 COM11 COM12 COM13 COM14 COM15 COM16"

echo "== package: purge =="
check "apt-get purge -y kivo-dovi" $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kivo-dovi
installed_here=""
none_left() { local f; for f in $(installed_files); do [ ! -e "$f" ] || { echo "left: $f"; return 1; }; done; }
check "no file is left" none_left
check "dpkg knows no kivo-dovi" bash -c '! dpkg-query -W -f="\${Status}\n" kivo-dovi 2>/dev/null | grep -q installed'
check "the file type is gone with it" \
    bash -c "[ \"\$(xdg-mime query filetype samples/site-a.Kivo9)\" != application/x-kivo9 ]"
closing
