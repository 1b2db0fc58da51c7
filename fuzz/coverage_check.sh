#!/bin/sh
# Fails when the api_fuzz harness calls no operation of a public header: lists each operation
# declared in include/kolvane/*.h and looks for a call of it (or its name in a table of
# function pointers) in fuzz/api_harness.cpp. fuzz/not_fuzzed.txt names the ones left out, each
# with its reason; it fails as well for a name there that the harness calls, that has no reason
# or that is no public operation, so the list cannot go stale.
root=${1:?usage: coverage_check.sh <source folder>}
harness=$(sed 's://.*$::' "$root/fuzz/api_harness.cpp")
list=$(grep -vE '^[[:space:]]*(#|$)' "$root/fuzz/not_fuzzed.txt")
left_out=$(printf '%s\n' "$list" | sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p')
operations=$(grep -hE '^(\[\[noreturn\]\] )?[A-Za-z_][A-Za-z0-9_:<>,]*[ *&]+[A-Za-z_][A-Za-z0-9_]*\(' "$root"/include/kolvane/*.h |
  grep -vE '^(extern|struct|using|return|template|inline|static|typedef) ' |
  sed -E 's/^([^(]*[ *&])([A-Za-z_][A-Za-z0-9_]*)\(.*/\2/' | sort -u)
[ -n "$operations" ] || { echo "coverage_check: no operations found in $root/include/kolvane"; exit 1; }
calls() { printf '%s\n' "$harness" | grep -qE "(^|[^A-Za-z0-9_])$1([(,}]|\$)"; }
faults=0
fuzzed=0
listed=0
for op in $operations; do
  if printf '%s\n' "$left_out" | grep -qx "$op"; then
    listed=$((listed + 1))
    if calls "$op"; then
      echo "coverage_check: fuzz/api_harness.cpp calls $op, which fuzz/not_fuzzed.txt lists as left out"
      faults=$((faults + 1))
    fi
  elif calls "$op"; then
    fuzzed=$((fuzzed + 1))
  else
    echo "coverage_check: fuzz/api_harness.cpp never calls $op, and fuzz/not_fuzzed.txt gives no reason"
    faults=$((faults + 1))
  fi
done
while IFS= read -r line; do
  [ -n "$line" ] || continue
  name=${line%% *}
  reason=${line#"$name"}
  if ! printf '%s\n' "$operations" | grep -qx "$name"; then
    echo "coverage_check: fuzz/not_fuzzed.txt lists $name, which is no public operation"
    faults=$((faults + 1))
  elif [ -z "$(printf '%s' "$reason" | tr -d '[:space:]')" ]; then
    echo "coverage_check: fuzz/not_fuzzed.txt lists $name without a reason"
    faults=$((faults + 1))
  fi
done <<LIST
$list
LIST
count=$(printf '%s\n' "$operations" | wc -l)
[ "$faults" -eq 0 ] || { echo "coverage_check: $faults faults among the $count public operations"; exit 1; }
echo "coverage_check: $fuzzed of the $count public operations are fuzzed, $listed left out with a reason"
