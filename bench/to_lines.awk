# Turns GNU factor's "360: 2 2 2 3 3 5" into the factor list's "360: 2^3*3^2*5";
# "0:" and "1:" stay as they are, with nothing after the colon.
# Factors are compared as strings: awk's doubles cannot tell 64-bit primes apart.
{
    line = $1 (NF > 1 ? " " : "")
    sep = ""
    i = 2
    while (i <= NF) {
        p = $i ""
        k = 0
        while (i <= NF && ($i "") == p) {
            k++
            i++
        }
        line = line sep p (k > 1 ? "^" k : "")
        sep = "*"
    }
    print line
}
