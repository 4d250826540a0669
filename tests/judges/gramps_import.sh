#!/usr/bin/env bash
# GRAMPS imports the sample's GEDCOM export without a single warning, and its own CSV export
# of the tree holds every individual, marriage and child of the sample as the description has
# them: each place nested by its four positions (city inside county inside state inside
# country), the couple that was not married as Unmarried, each family with its marriage
# number as RIN. A second small database shows a title with a slash kept whole, a year below
# 100 read as itself, an age at death and a note cut into CONC pieces that comes back whole. Arguments: the program, the sample directory,
# pafbuild, the sample description.
set -euo pipefail
merlix=$1 sample=$2 pafbuild=$3 description=$4
here=$(cd "$(dirname "$0")" && pwd)
[ -n "$(type -P gramps)" ] || { echo "gramps is not installed (tools/ensure-packages.sh)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-gramps.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"

cat >"$work/extra.txt" <<'DESC'
person 1
  name John /Smith/ Jr/Sr
  sex M
  birth "hex 04 C5 02 00" @ Ashgrove, , Ohio, USA
  death STILLBORN
person 2
  name Mary /Jones/
  sex F
  note "abcde                                                                                                                                                                                                        and on"
  note x
family 4
  husband 1
  wife 2
  marriage 1 OCT 99
DESC
"$pafbuild" "$work/extra.txt" "$work/extra" >"$work/pafbuild.log"

# Each file into a tree of its own, in a HOME of its own: nothing of the user's GRAMPS is
# touched. The CSV export has the names, dates and places; GRAMPS's own XML the rest.
for name in family extra; do
  database=$sample
  [ "$name" = extra ] && database=$work/extra
  "$merlix" "$database" --gedcom "$work/$name.ged"
  HOME="$work/home" LANG=C.UTF-8 gramps -y -C "TREE-$name" -i "$work/$name.ged" -e "$work/$name.csv" \
    -e "$work/$name.gramps" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
  # The import report says this only when it has no warning at all to give.
  grep -q "GEDCOM import report: No errors detected" "$work/$name.log" ||
    { echo "GRAMPS reported problems with $name.ged:"; cat "$work/$name.log"; exit 1; }
done

/usr/bin/python3 - "$work/family.csv" "$description" "$here" "$work/family.gramps" "$work/extra.csv" \
  "$work/extra.gramps" <<'PY'
import csv, gzip, sys
import xml.etree.ElementTree as ET
sys.path.insert(0, sys.argv[3])
from sample_expectations import parse

LEVELS = ["City", "County", "State", "Country"]


def read_csv(path):
    sections, rows = [], None
    for row in csv.reader(open(path, encoding="utf-8")):
        if not row:
            rows = None
            continue
        if rows is None:
            rows = []
            sections.append((row, rows))
        else:
            rows.append(dict(zip(sections[-1][0], row)))
    return {header[0]: rows for header, rows in sections}


def read_xml(path):
    root = ET.fromstring(gzip.open(path).read())
    for element in root.iter():  # without the namespace
        element.tag = element.tag.split("}")[-1]
    return root


def nested_place(tables, faults):
    """The place of a CSV reference as its four positions, from the place up through the
    places it is enclosed by, each one level above the last."""
    by_ref = {r["Place"]: r for r in tables["Place"]}

    def place(text):
        parts, level, at = ["", "", "", ""], -1, text
        while at:
            r = by_ref[at]
            if r["Type"] not in LEVELS or LEVELS.index(r["Type"]) <= level:
                faults.append("place %s (%s) is not nested by level" % (text, r["Title"]))
                return r["Title"]
            level = LEVELS.index(r["Type"])
            parts[level] = r["Name"]
            at = r["Enclosed_by"]
        while parts and not parts[-1]:
            parts.pop()
        return ", ".join(parts)
    return place

people, families = parse(sys.argv[2])
people = {rin: p for rin, p in people.items() if p["sex"] != "D"}  # deleted records are not exported
tables = read_csv(sys.argv[1])
ref = lambda text: int(text.strip("[]IF")) if text else 0
faults = []
place = nested_place(tables, faults)
if not any(r["Type"] == "County" and r["Enclosed_by"] for r in tables["Place"]):
    faults.append("no county inside a state")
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
xml = read_xml(sys.argv[4])
relation = {ref(f.get("id")): f.find("rel").get("type") for f in xml.iter("family")}
rin = {ref(f.get("id")): [a.get("value") for a in f.iter("attribute") if a.get("type") == "RIN"]
       for f in xml.iter("family")}
for number, f in families.items():
    r = marriages.get(number)
    got = (ref(r["Husband"]), ref(r["Wife"]), r["Date"], place(r["Place"])) if r else None
    # A couple not married is no marriage with a date of that name.
    unmarried = f["marriage"][0] == "(Not Married)"
    want = (f["husband"], f["wife"], "" if unmarried else f["marriage"][0], f["marriage"][1])
    if got != want:
        faults.append("family %d: %s, expected %s" % (number, got, want))
    if unmarried and relation.get(number) != "Unmarried":
        faults.append("family %d is %s, expected Unmarried" % (number, relation.get(number)))
    if rin.get(number) != [str(number)]:
        faults.append("family %d has RIN %s" % (number, rin.get(number)))
    # The worksheet lists the last of the child chain first, and so does the file.
    if children.get(number, []) != f["children"][::-1]:
        faults.append("family %d children %s, expected %s" % (number, children.get(number), f["children"][::-1]))
if sorted(marriages) != sorted(families):
    faults.append("families %s, expected %s" % (sorted(marriages), sorted(families)))
if "Unmarried" not in relation.values():
    faults.append("the sample's couple that was not married is missing")

# The second database.
extra = read_csv(sys.argv[5])
smith = [r for r in extra["Person"] if r["Surname"] == "Smith"]
if [(r["Given"], r["Suffix"]) for r in smith] != [("John", "Jr/Sr")]:
    faults.append("John Smith Jr/Sr came back as %s" % smith)
if nested_place(extra, faults)(smith[0]["Birth place"] if smith else "") != "Ashgrove, , Ohio, USA":
    faults.append("the birth place of John Smith is not Ashgrove, , Ohio, USA")
extra_xml = read_xml(sys.argv[6])
dates = sorted(d.get("val") for d in extra_xml.iter("dateval"))
if dates != ["0076-10", "0099-10-01"]:
    faults.append("the years below 100 came back as %s" % dates)
ages = [a.get("value") for a in extra_xml.iter("attribute") if a.get("type") == "Age"]
if ages != ["STILLBORN"]:
    faults.append("the age at death came back as %s" % ages)
notes = [n.text for n in extra_xml.iter("text")]
if notes != ["abcde" + " " * 200 + "and on\nx"]:
    faults.append("the note came back as %r" % notes)
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PY
echo "GRAMPS imported the sample without warnings and holds all of it, places nested"
