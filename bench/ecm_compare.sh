#!/usr/bin/env bash
# Kelvaro's curves against GMP-ECM's on the same numbers (60 to 100 digits,
# from ecm_bench --numbers): CPU time per curve and the expected time to find
# a factor of 20, 25 and 30 digits at B1 = 11000, 50000 and 250000, each
# program with its own B2 (Kelvaro's from its levels, GMP-ECM's default).
# Both expected counts come from the one estimate of ecm_bench --expect.
#   bench/ecm_compare.sh BUILD_DIR [CURVES]
set -euo pipefail
bench=${1:?usage: ecm_compare.sh BUILD_DIR [CURVES]}/bench/ecm_bench
curves=${2:-4}
ecm=$(command -v ecm) || { echo "no ecm (Debian: gmp-ecm)" >&2; exit 2; }
declare -A kelvaro_b2=([11000]=1500000 [50000]=4000000 [250000]=25000000)
declare -A digits=([11000]=20 [50000]=25 [250000]=30)
printf '%-4s %7s %10s %10s %9s %9s %10s %10s %6s\n' dig B1 kB2 eB2 k_ms e_ms k_expect_s e_expect_s ratio
for b1 in 11000 50000 250000; do
    d=${digits[$b1]}
    kelvaro=$("$bench" "$b1" "${kelvaro_b2[$b1]}" | tail -n +2)
    i=0
    for n in $("$bench" --numbers); do
        i=$((i + 1))
        k_ms=$(echo "$kelvaro" | sed -n "${i}p" | awk '{print $6}')
        out=$(echo "$n" | "$ecm" -c "$curves" "$b1" 2>&1)
        e_b2=$(echo "$out" | grep -o 'B2=[0-9]*' | head -1 | cut -d= -f2)
        e_ms=$(echo "$out" | awk -v c="$curves" '/Step [12] took/ {sub("ms", "", $4); s += $4} END {printf "%.3f", s / c}')
        k_curves=$("$bench" --expect "$b1" "${kelvaro_b2[$b1]}" | awk -v d="$d" '$1 == d {print $2}')
        e_curves=$("$bench" --expect "$b1" "$e_b2" | awk -v d="$d" '$1 == d {print $2}')
        awk -v len="${#n}" -v b1="$b1" -v kb2="${kelvaro_b2[$b1]}" -v eb2="$e_b2" -v k="$k_ms" \
            -v e="$e_ms" -v kc="$k_curves" -v ec="$e_curves" 'BEGIN {
            ks = k * kc / 1000; es = e * ec / 1000
            printf "%-4d %7d %10d %10d %9.2f %9.2f %10.2f %10.2f %6.2f\n", len, b1, kb2, eb2, k, e, ks, es, ks / es }'
    done
done
