#!/bin/sh
# GNU coreutils' own range tests of factor past 2^64, through Kelvaro:
#   seq LO HI | kelvaro --format=expanded | sha1sum
# must give the checksum coreutils publishes for GNU factor's output.  The
# ranges and checksums are coreutils' (tests/factor/create-test.sh, t09, t10,
# t21 to t36).
#   coreutils_ranges.sh KELVARO [TEST ...]
set -eu
kelvaro=$1
shift
p=184467440737
q=79228162514264337593543
t1=170141183460469225450570946617781744489
t2=170141183460469229545748130981302223887
tests="$*"
[ -n "$tests" ] || tests="t09 t10 t21 t22 t23 t24 t25 t26 t27 t28 t29 t30 t31 t32 t33 t34 t35 t36"
failed=0
for t in $tests; do
    case $t in
        t09) set -- $t1 $t1 4622287c5f040cdb7b3bbe4d19d29a71ab277827 ;;
        t10) set -- $t2 $t2 dea308253708b57afad357e8c0d2a111460ef50e ;;
        t21) set -- ${p}09551616 ${p}09651615 2b6f9c11742d9de045515a6627c27a042c49f8ba ;;
        t22) set -- ${p}09651616 ${p}09751615 54851acd51c4819beb666e26bc0100dc9adbc310 ;;
        t23) set -- ${p}09751616 ${p}09851615 6939c2a7afd2d81f45f818a159b7c5226f83a50b ;;
        t24) set -- ${p}09851616 ${p}09951615 0f2c8bc011d2a45e2afa01459391e68873363c6c ;;
        t25) set -- ${p}09951616 ${p}10051615 630dc2ad72f4c222bad1405e6c5bea590f92a98c ;;
        t26) set -- ${q}940336 ${q}942335 63cbd6313d78247b04d63bbbac50cb8f8d33ff71 ;;
        t27) set -- ${q}942336 ${q}944335 0d03d63653767173182491b86fa18f8f680bb036 ;;
        t28) set -- ${q}944336 ${q}946335 ca43bd38cd9f97cc5bb63613cb19643578640f0b ;;
        t29) set -- ${q}946336 ${q}948335 86d59545a0c13567fa96811821ea5cde950611b1 ;;
        t30) set -- ${q}948336 ${q}950335 c3740e702fa9c97e6cf00150860e0b936a141a6b ;;
        t31) set -- ${q}950336 ${q}952335 551c3c4c4640d86fda311b5c3006dac45505c0ce ;;
        t32) set -- ${q}952336 ${q}954335 b1b0b00463c2f853d70ef9c4f7a96de5cb614156 ;;
        t33) set -- ${q}954336 ${q}956335 8938a484a9ef6bb16478091d294fcde9f8ecea69 ;;
        t34) set -- ${q}956336 ${q}958335 d1ae6bc712d994f35edf55c785d71ddf31f16535 ;;
        t35) set -- ${q}958336 ${q}960335 2374919a89196e1fce93adfe779cb4664556d4b6 ;;
        t36) set -- ${q}960336 ${q}962335 569e4363e8d9e8830a187d9ab27365eef08abde1 ;;
        *) echo "unknown test $t" >&2; exit 2 ;;
    esac
    sum=$(seq "$1" "$2" | "$kelvaro" --format=expanded | sha1sum | cut -d' ' -f1)
    if [ "$sum" = "$3" ]; then
        echo "$t ok"
    else
        echo "$t FAILED: $1 .. $2 gives $sum, expected $3" >&2
        failed=1
    fi
done
exit $failed
