#!/bin/sh
# Fails when the api_fuzz harness calls no operation of a public header: lists each operation
# declared in include/kolvane/*.h and looks for a call of it (or its name in a table of
# function pointers) in fuzz/api_harness.cpp. fuzz/not_fuzzed.txt names the ones left out, each
# with its reason.
root=${1:?usage: coverage_check.sh <source folder>}
harness=$(sed 's://.*$::' "$root/fuzz/api_harness.cpp")
left_out=$(sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\) .*/\1/p' "$root/fuzz/not_fuzzed.txt")
operations=$(grep -hE '^(\[\[noreturn\]\] )?[A-Za-z_][A-Za-z0-9_:<>,]*[ *&]+[A-Za-z_][A-Za-z0-9_]*\(' "$root"/include/kolvane/*.h |
  grep -vE '^(extern|struct|using|return|template|inline|static|typedef) ' |
  sed -E 's/^([^(]*[ *&])([A-Za-z_][A-Za-z0-9_]*)\(.*/\2/' | sort -u)
[ -n "$operations" ] || { echo "coverage_check: no operations found in $root/include/kolvane"; exit 1; }
missing=0
for op in $operations; do
  if printf '%s\n' "$left_out" | grep -qx "$op"; then continue; fi
  if ! printf '%s\n' "$harness" | grep -qE "(^|[^A-Za-z0-9_])$op([(,}]|\$)"; then
    echo "coverage_check: fuzz/api_harness.cpp never calls $op"
    missing=$((missing + 1))
  fi
done
count=$(printf '%s\n' "$operations" | wc -l)
[ "$missing" -eq 0 ] || { echo "coverage_check: $missing of $count public operations are not fuzzed"; exit 1; }
echo "coverage_check: all $count public operations are fuzzed"
