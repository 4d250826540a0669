#!/usr/bin/env bash
# GRAMPS imports the sample's GEDCOM export without a single warning, and its own CSV export
# of the tree holds every individual, marriage and child of the sample as the description has
# them. Arguments: the program, the sample directory, pafbuild, the sample description.
set -euo pipefail
merlix=$1 sample=$2 description=$4
here=$(cd "$(dirname "$0")" && pwd)
[ -n "$(type -P gramps)" ] || { echo "gramps is not installed (tools/ensure-packages.sh)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-gramps.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"

"$merlix" "$sample" --gedcom "$work/family.ged"
# A tree of its own, in a HOME of its own: nothing of the user's GRAMPS is touched.
HOME="$work/home" LANG=C.UTF-8 gramps -y -C TREE -i "$work/family.ged" -e "$work/family.csv" >"$work/gramps.log" 2>&1 ||
  { cat "$work/gramps.log"; exit 1; }
# The import report says this only when it has no warning at all to give.
grep -q "GEDCOM import report: No errors detected" "$work/gramps.log" || { echo "GRAMPS reported problems:"; cat "$work/gramps.log"; exit 1; }

/usr/bin/python3 - "$work/family.csv" "$description" "$here" <<'PY'
import csv, sys
sys.path.insert(0, sys.argv[3])
from sample_expectations import parse

people, families = parse(sys.argv[2])
people = {rin: p for rin, p in people.items() if p["sex"] != "D"}  # deleted records are not exported
sections, rows = [], None
for row in csv.reader(open(sys.argv[1], encoding="utf-8")):
    if not row:
        rows = None
        continue
    if rows is None:
        rows = []
        sections.append((row, rows))
    else:
        rows.append(dict(zip(sections[-1][0], row)))
tables = {header[0]: rows for header, rows in sections}
places = {r["Place"]: r["Title"] for r in tables["Place"]}
ref = lambda text: int(text.strip("[]IF")) if text else 0
place = lambda text: places.get(text, "")
faults = []
gender = {"M": "male", "F": "female"}
seen = {ref(r["Person"]): r for r in tables["Person"]}
if sorted(seen) != sorted(people):
    faults.append("individuals %s, expected %s" % (sorted(seen), sorted(people)))
for rin, p in people.items():
    r = seen.get(rin)
    if r is None:
        continue
    got = (r["Surname"], r["Given"], r["Suffix"], r["Gender"], r["Birth date"], place(r["Birth place"]),
           r["Death date"], place(r["Death place"]))
    want = (p["surname"], p["given"], p["suffix"], gender.get(p["sex"], "unknown"), *p["birth"], *p["death"])
    if got != want:
        faults.append("RIN %d: %s, expected %s" % (rin, got, want))
marriages = {ref(r["Marriage"]): r for r in tables["Marriage"]}
children = {}
for r in tables.get("Family", []):
    children.setdefault(ref(r["Family"]), []).append(ref(r["Child"]))
for number, f in families.items():
    r = marriages.get(number)
    got = (ref(r["Husband"]), ref(r["Wife"]), r["Date"], place(r["Place"])) if r else None
    if got != (f["husband"], f["wife"], *f["marriage"]):
        faults.append("family %d: %s, expected %s" % (number, got, (f["husband"], f["wife"], *f["marriage"])))
    # The worksheet lists the last of the child chain first, and so does the file.
    if children.get(number, []) != f["children"][::-1]:
        faults.append("family %d children %s, expected %s" % (number, children.get(number), f["children"][::-1]))
if sorted(marriages) != sorted(families):
    faults.append("families %s, expected %s" % (sorted(marriages), sorted(families)))
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PY
echo "GRAMPS imported the sample without warnings and holds all of it"
