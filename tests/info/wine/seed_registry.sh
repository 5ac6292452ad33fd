# Sourced by tests/support/run_under_wine.sh: try 1's registry value seeded
# the way an installer or administrator would.
timeout 60 "$WINE" reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /t REG_SZ \
    /d 'C:\windows\system32\msinfo32.exe' /f >"$OUT/reg_add.log" 2>&1 || {
    echo "wine reg add failed:"
    cat "$OUT/reg_add.log"
    false
}
