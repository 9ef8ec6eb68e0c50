#!/usr/bin/env bash
# What an administrator asks of a run without a display, row by row, then the runs that go wrong:
# places that cannot be written, a signal, two at once, no room.
. "$(dirname "$0")/lib.sh"

touch "$SCRATCH/fast"
serve_release new "if (!-f $SCRATCH/fast) { set \$limit_rate 20k; }"
proxy=($(through_proxy "$PORT"))
copy=$SCRATCH/Copy
log="$SCRATCH/bin/Skyvane Installer Log.txt"
install=(skyvane-demo-installer --unattended --accept_eula "--dest=$SCRATCH" --name=Copy)
long=$(printf 'n%.0s' $(seq 256))

# objects FILTER: OUT is one object a line, and the filter in Python holds for `o`, a list of them.
objects() {
  python3 - "$OUT" "$1" <<'PY' || fail "objects: $1"
import json, sys
o = [json.loads(line) for line in open(sys.argv[1])]
assert all(x["event"] and x["time"] for x in o)
assert eval(sys.argv[2]), o
PY
}
events() { echo "[x for x in o if x['event'] == '$1']"; }
fingerprint() { (cd "$1" && find . -printf '%p %s %m %T@\n' | sort | md5sum); }

echo "A slip is status 2, and nothing is done"
while IFS='|' read -r label text args; do
  mapfile -t words < <(printf '%b' "${args//;/\\n}")
  for i in "${!words[@]}"; do words[i]=${words[i]//@/$'\n'}; done
  run "${words[@]}" "${proxy[@]}"
  [ "$STATUS" = 2 ] || fail "$label: status $STATUS"
  want_text "$text"
  [ ! -e "$copy" ] || fail "$label: something was done"
done <<ROWS
a name with a line break|--name wants a name in one line|${install[0]};--unattended;--accept_eula;--dest=$SCRATCH;--name=a@b
a name too long|--name wants a name of at most 255 bytes|${install[0]};--unattended;--accept_eula;--dest=$SCRATCH;--name=$long
a place with a line break|a path in one line|${install[0]};--unattended;--accept_eula;--dest=/tmp/a@b;--name=Copy
a log nowhere|The log cannot be written: /nowhere/x: No such file|${install[0]};--unattended;--accept_eula;--log=/nowhere/x
a log on a device|The log cannot be written: /dev/full|${install[0]};--check;--log=/dev/full
a disc's option|--do is an option of skyvane-disc-installer|${install[0]};--unattended;--accept_eula;--do=repair
unknown|Did you mean --check?|skyvane-web-updater;--unattended;--chekc
a removal of nothing named|--uninstall wants the copy named|skyvane-web-updater;--uninstall
of what is no copy|There is no installed copy at $SCRATCH/config/|skyvane-web-updater;--uninstall;--copy=$SCRATCH/config
in German|Es gibt keine Option '--x'.|skyvane-web-updater;--unattended;--x;--pref:_lang=2
an answer in Spanish|--uninstall necesita el nombre de la copia|skyvane-web-updater;--uninstall;--pref:_lang=4
ROWS

echo "Before: a look, by a proxy of the environment, that writes nothing"
want 0 run skyvane-web-updater --list --json
objects "not $(events copy) and o[-1]['result'] == 'done'"
export http_proxy=http://127.0.0.1:$PORT/
HTTP_PROXY=http://127.0.0.1:9/ want 10 run "${install[@]}" --check --json
objects "$(events plan)[0]['fetch'] == len($(events file)) > 100 and o[-1]['result'] == 'would'"
[ ! -e "$copy" ] || fail "a look has made the copy"

echo "The install: umask 077, no HOME, times, a log of its own"
(umask 077 && env -u HOME "$(program "${install[0]}")" "${install[@]:1}" --timestamps --log="$SCRATCH/my.log" \
  >"$OUT" 2>&1 </dev/null) || fail "not installed"
want_text "The log is $SCRATCH/my.log"
! grep -vE '^20[0-9-]{8}T[0-9:]{8}[+-][0-9]{4} ' "$OUT" || fail "a line without its time"
grep -qE '^\[20[0-9-]{8} [0-9:]{8}\]$' "$SCRATCH/my.log" || fail "no times in the log"
grep -q "Proxy of the environment: 127.0.0.1 port $PORT" "$SCRATCH/my.log" || fail "the proxy is not told"
grep -qx '_proxy_port_int 0' "$XDG_CONFIG_HOME/skyvane/Skyvane Installer.prf" || fail "the proxy was kept"
[ -z "$(find "$copy" -type d ! -perm -700)" ] || fail "a folder that its owner cannot enter"
same_tree "$FIXTURE/sample/new" Linux "$copy"
no_proxy='*' want 3 run skyvane-web-updater --check --copy="$copy" --give_up_after=1
! grep -q "by the proxy" "$OUT" || fail "no_proxy does not count"
http_proxy=http://me:word@127.0.0.1:$PORT run skyvane-web-updater --check --copy="$copy" --give_up_after=1
want_text "http_proxy of the environment is not used: a proxy with a name and password"
unset http_proxy

echo "After: nothing to do; a file lost, one changed and one of an earlier state; quiet, and as objects"
update=(skyvane-web-updater --copy="$copy" "${proxy[@]}")
want 0 run "${update[@]}" --check --quiet
[ ! -s "$OUT" ] || fail "not quiet"
run skyvane-web-updater --list
want_text "$(printf '%s/\tSkyvane new\tlinux\tdemo' "$copy")"
lost="Airfoils/NACA 0012.afl"
mine=$(cd "$copy" && find . -name '*.acf' -type f -print -quit)
rm "$copy/$lost"
echo mine >"$copy/$mine"
before=$(fingerprint "$copy")
want 10 run "${update[@]}" --check --json
objects "[(f['action'], f['path']) for f in $(events file)] == [('fetch', '$lost')]"
objects "[(f['action'], f['path']) for f in $(events modified)] == [('keep', '$copy/${mine#./}')]"
run "${update[@]}" --check --on_modified=overwrite
want_status 10 "You have modified this file, and it would be lost: $copy/${mine#./}"
[ "$(fingerprint "$copy")" = "$before" ] || fail "a look has changed the copy"
want 0 run "${update[@]}" --unattended --json
objects "o[0]['event'] == 'start' and o[-1] | {'fetched': 1, 'kept': 1, 'copy': '$copy/'} == o[-1]"
want 0 run "${update[@]}" --check

echo "500 copies on the list"
for i in $(seq 500); do mkdir -p "$SCRATCH/many/$i" && echo "$SCRATCH/many/$i/"; done \
  >>"$XDG_CONFIG_HOME/skyvane/skyvane_install.txt"
run skyvane-web-updater --list --json
objects "len($(events copy)) == 501 and $(events copy)[500]['release'] is None"
run skyvane-web-updater --unattended "${proxy[@]}"
want_status 2 "You have more than one copy"
want 0 run "${update[@]}" --check

echo "Two at once: the second ends at once, and each has a log of its own"
rm "$SCRATCH/fast"
find "$copy" -type f ! -path "$copy/${mine#./}" -delete
"$(program skyvane-web-updater)" "${update[@]:1}" --unattended >"$SCRATCH/first.txt" 2>&1 &
first=$!
CHILDREN+=("$first")
until grep -qs "^Installing" "$SCRATCH/first.txt"; do sleep 0.05; done
for second in update install; do
  declare -n asked=$second
  run "${asked[@]}" "${proxy[@]}" --unattended
  want_status 4 "Another installer or updater is at work on $copy/"
done
for own in "$SCRATCH/bin/"*Log*.txt; do
  [ "$(grep -c '^Installer log.txt for' "$own")" = 1 ] || fail "two runs in $own"
done
touch "$SCRATCH/fast"
want 0 wait_end "$first"

echo "A signal in the middle; the same command goes on; the log of the killed one is there"
for signal in TERM KILL; do
  rm -f "$SCRATCH/fast" && rm -rf "$SCRATCH/Second"
  mkdir "$SCRATCH/tmp-$signal"
  TMPDIR=$SCRATCH/tmp-$signal start "${install[@]:0:4}" --name=Second "${proxy[@]}"
  until [ "$(find "$SCRATCH/Second" -type f 2>/dev/null | wc -l)" -ge 3 ]; do sleep 0.05; done
  kill "-$signal" "$PID"
  wait_end "$PID"
  if [ "$signal" = TERM ]; then
    want_status 3 "Given up: interrupted."
    [ -z "$(ls "$SCRATCH/tmp-TERM")" ] || fail "a working folder was left"
  fi
  grep -q "^Installing$" "$log" || fail "the log of the run ends before its transfer"
  touch "$SCRATCH/fast"
  want 0 run "${install[@]:0:4}" --name=Second "${proxy[@]}"
done
same_tree "$FIXTURE/sample/new" Linux "$SCRATCH/Second"
[ "$(ls "$SCRATCH/bin/"*Log*.txt | wc -l)" = 5 ] || fail "not five logs: $(ls "$SCRATCH/bin/")"

echo "A removal: what is the user's stays, and is listed"
mkdir -p "$copy/Custom Scenery/Mine"
echo flight >"$copy/Custom Scenery/Mine/.hidden"
echo plan >"$copy/Output/FMS plans/mine.fms"
want 10 run "${update[@]}" --uninstall --check
[ -e "$copy/$lost" ] || fail "a look has removed something"
run "${update[@]}" --uninstall
want_status 0 "3 files are not of any release, or changed by you, and stay:"
(cd "$copy" && find . -type f | sort) >"$SCRATCH/left.txt"
printf '%s\n' "./Custom Scenery/Mine/.hidden" "./Output/FMS plans/mine.fms" "$mine" | sort |
  diff - "$SCRATCH/left.txt" || fail "not what is the user's"
[ -z "$(find "$copy" -type d -empty)" ] || fail "an empty folder stays"
! grep -qxF "$copy/" "$XDG_CONFIG_HOME"/skyvane/*.txt || fail "still on the list"
want 0 run skyvane-disc-installer --uninstall --copy="$SCRATCH/Second" --json "${proxy[@]}"
objects "not $(events left)"
[ ! -e "$SCRATCH/Second" ] || fail "the folder stays"

echo "A program folder that cannot be written: the log goes elsewhere, and the run says where"
ordinary=()
if [ "$(id -u)" = 0 ]; then
  ordinary=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$SCRATCH"
  mkdir -p "$SCRATCH/nobody" && chown 65534:65534 "$SCRATCH/nobody"
fi
chmod 555 "$SCRATCH/bin"
check_at_home() {
  STATUS=0
  env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$1" "${ordinary[@]}" \
    "$(program skyvane-web-updater)" --check "${proxy[@]}" >"$OUT" 2>&1 </dev/null || STATUS=$?
  want_status 2
}
check_at_home /nonexistent
want_text "No settings and no list of copies are kept"
check_at_home "$SCRATCH/nobody"
chmod 500 "$SCRATCH/nobody/.config/skyvane"
check_at_home "$SCRATCH/nobody"
want_text "No settings and no list of copies are kept"
chmod 755 "$SCRATCH/bin"
want_text "The log is $SCRATCH/nobody/.local/state/skyvane/Skyvane Installer Log.txt"
grep -q "You do not appear to have Skyvane 9 installed" \
  "$SCRATCH/nobody/.local/state/skyvane/Skyvane Installer Log.txt" || fail "the run is not in its log"

echo "No room in the temporary folder"
if [ "$(id -u)" = 0 ] && volume "$SCRATCH/tight" size=4k; then
  TMPDIR=$SCRATCH/tight run "${install[@]}" "${proxy[@]}"
  want_status 1 "There is no room left on the volume $SCRATCH/tight for $SCRATCH/tight/"
fi
