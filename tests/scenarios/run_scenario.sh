#!/usr/bin/env bash
# Runs one scenario and compares what it printed with what is expected.
#
#   run_scenario.sh DVHOST SCRIPT WORKDIR [--stdin] [--subst TEXT PLACEHOLDER]...
#
# dvhost runs in the script's folder on the script's file name, so locations in
# messages read "name.mel:12:". Expected results live beside the script:
#   NAME.out     standard output (absent: nothing)
#   NAME.err     standard error (absent: nothing)
#   NAME.status  the exit status when it is not 0
#   NAME.args    more dvhost arguments, one per line; a line @SCRIPT@ puts the
#                script there (otherwise it comes last)
# --stdin feeds the script on standard input instead. --subst replaces a text
# (the build's folders) with a placeholder in what was printed, so expected
# files do not depend on where the tree is built. DV_SCENARIO_UPDATE=1 rewrites
# the expected files from this run instead of comparing. Every QUELMAR_*,
# XDG_*, SPNAV_SOCKET and DVHOST_* variable is cleared first, except those
# named in DV_SCENARIO_SET.
set -uo pipefail

if (($# < 3)); then
  echo "usage: run_scenario.sh DVHOST SCRIPT WORKDIR [--stdin] [--subst TEXT PLACEHOLDER]..." >&2
  exit 2
fi
dvhost=$1 script=$2 workdir=$3
shift 3
stdin=0
substs=()
while (($#)); do
  case $1 in
    --stdin) stdin=1; shift ;;
    --subst) substs+=("$2" "$3"); shift 3 ;;
    *) echo "run_scenario.sh: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
done

# The user's own settings must not reach the run: of the variables the host
# and the device library read, only those the test sets itself (named in
# DV_SCENARIO_SET by dv_scenario) stay.
keep=" ${DV_SCENARIO_SET:-} "
while IFS= read -r var; do
  case $var in
    QUELMAR_* | XDG_* | SPNAV_SOCKET | DVHOST_*) [[ $keep == *" $var "* ]] || unset "$var" ;;
  esac
done < <(compgen -e)
unset DV_SCENARIO_SET

folder=$(dirname "$script")
file=$(basename "$script")
base=${script%.mel}

args=()
placed=0
if [[ -f $base.args ]]; then
  while IFS= read -r line || [[ -n $line ]]; do
    if [[ $line == @SCRIPT@ ]]; then
      args+=("$file")
      placed=1
    else
      args+=("$line")
    fi
  done <"$base.args"
fi
((stdin || placed)) || args+=("$file")

mkdir -p "$workdir"
out=$workdir/out err=$workdir/err
if ((stdin)); then
  (cd "$folder" && "$dvhost" "${args[@]}" <"$file" >"$out" 2>"$err")
else
  (cd "$folder" && "$dvhost" "${args[@]}" </dev/null >"$out" 2>"$err")
fi
status=$?

normalise() {
  local text
  text=$(cat "$1"; printf x)
  text=${text%x}
  local i
  for ((i = 0; i < ${#substs[@]}; i += 2)); do
    text=${text//"${substs[i]}"/"${substs[i + 1]}"}
  done
  printf '%s' "$text" >"$1"
}
normalise "$out"
normalise "$err"
echo "$status" >"$workdir/status"

expected_status=0
[[ -f $base.status ]] && expected_status=$(<"$base.status")

if ((status >= 128)); then
  echo "== $file: dvhost was killed by signal $((status - 128)); standard error:"
  cat "$err"
  exit 1
fi

if [[ ${DV_SCENARIO_UPDATE:-} == 1 ]]; then
  for kind in out err; do
    if [[ -s $workdir/$kind ]]; then cp "$workdir/$kind" "$base.$kind"; else rm -f "$base.$kind"; fi
  done
  if ((status != 0)); then echo "$status" >"$base.status"; else rm -f "$base.status"; fi
  echo "updated the expected results of $file"
  exit 0
fi

failed=0
for kind in out err; do
  expected=$base.$kind
  [[ -f $expected ]] || expected=/dev/null
  if ! cmp -s "$expected" "$workdir/$kind"; then
    stream=output
    [[ $kind == err ]] && stream=error
    echo "== $file: standard $stream differs:"
    diff -u --label "expected ${file%.mel}.$kind" --label "actual" "$expected" "$workdir/$kind"
    failed=1
  fi
done
if [[ $status != "$expected_status" ]]; then
  echo "== $file: exit status $status, expected $expected_status"
  failed=1
fi
exit $failed
