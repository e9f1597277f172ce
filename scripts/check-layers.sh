#!/usr/bin/env bash
# Fails when an #include runs against the arrows between the program's
# layers (README, Layout). Each line of the table is a folder and the folders
# its files may include from besides their own; the longest folder that
# holds a file is the one whose line applies.
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -d '' ARROWS <<'TABLE' || true
base
extract              base
document/readers     base
run                  extract base
workbook/numfmt      base
workbook/sheet       workbook/numfmt base
workbook/xlsx        workbook/sheet workbook/numfmt base
workbook/xlsb        workbook/xlsx workbook/sheet workbook/numfmt base
workbook/ods         workbook/xlsx workbook/crypto workbook/sheet workbook/numfmt base
workbook/xls         workbook/crypto workbook/sheet workbook/numfmt base
workbook/crypto      workbook/sheet base
workbook/automation  workbook/sheet base
workbook             workbook/automation workbook/crypto workbook/sheet workbook/xlsx workbook/xlsb workbook/xls workbook/ods workbook/numfmt run extract base
document/readers     base
document             document/readers workbook run extract base
merge                base
settings             base
ui                   *
cli                  document run workbook merge settings extract base
fuzz                 tests/support document document/readers workbook merge settings extract run base
bench                *
tests/support        workbook merge settings run extract base
tests/base           tests/support base
tests/extract        tests/support extract base
tests/document/readers tests/support document/readers base
tests/run            tests/support run extract base
tests/workbook       tests/support workbook run extract base
tests/document       tests/support document workbook run extract base
tests/merge          tests/support merge base
tests/settings       tests/support settings base
tests/cli            tests/support base
tests/ui             *
TABLE

git ls-files -- '*.cpp' '*.h' | awk -v table="$ARROWS" '
BEGIN {
    n = split(table, lines, "\n")
    for (i = 1; i <= n; i++) {
        k = split(lines[i], f, /[ \t]+/)
        if (k == 0 || f[1] == "") continue
        folders[f[1]] = 1
        allowed[f[1]] = " " f[1] " "
        for (j = 2; j <= k; j++) allowed[f[1]] = allowed[f[1]] f[j] " "
    }
}
# The longest folder of the table that holds `path`; "" when none does.
function area(path,    best, folder) {
    best = ""
    for (folder in folders) {
        if (index(path, folder "/") == 1 && length(folder) > length(best)) best = folder
    }
    return best
}
{
    file = $0
    from = area(file)
    if (from == "" || allowed[from] ~ / \* /) next
    while ((getline line < file) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        target = line
        sub(/^[^"]*"/, "", target)
        sub(/".*$/, "", target)
        if (target !~ /\//) continue  # the file'"'"'s own folder
        to = area(target)
        if (to == "") continue        # generated files such as .moc
        # Any file inside the workbook library may name it by its rooms.
        if (to == from) continue
        if (index(allowed[from], " " to " ") == 0 && !(to ~ /^workbook/ && index(allowed[from], " workbook ") > 0)) {
            printf "%s: %s: %s may not include from %s\n", file, target, from, to
            bad = 1
        }
    }
    close(file)
}
END { exit bad }
'
