"""What the sample description says of each individual and family, in the forms GRAMPS's CSV
export writes: the judges compare an imported export with this, not with the export itself."""
import re
import shlex

MONTHS = {m: i + 1 for i, m in enumerate("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split())}
QUALIFIERS = {"ABT": "about", "BEF": "before", "AFT": "after"}


def csv_date(text):
    text = text.strip().strip('"')
    if text in ("", "-"):
        return ""
    words = text.split()
    prefix = ""
    if words[0].upper() in QUALIFIERS:
        prefix = QUALIFIERS[words.pop(0).upper()] + " "
    if len(words) == 3 and words[1].upper() in MONTHS:
        return prefix + "%04d-%02d-%02d" % (int(words[2]), MONTHS[words[1].upper()], int(words[0]))
    if len(words) == 2 and words[0].upper() in MONTHS:
        return prefix + "%04d-%02d" % (int(words[1]), MONTHS[words[0].upper()])
    if len(words) == 1 and words[0].isdigit():
        return prefix + words[0]
    return "(" + text + ")"


def event(value):
    date, _, place = value.partition("@")
    parts = [p.strip() for p in place.split(",")] if place.strip() else []
    while parts and not parts[-1]:
        parts.pop()
    return csv_date(date), ", ".join(parts)


def parse(path):
    people, families = {}, {}
    current = None
    for raw in open(path, encoding="latin-1"):
        line = raw.split("#", 1)[0].rstrip() if not raw.lstrip().startswith("note") else raw.rstrip()
        if not line.strip():
            continue
        key, _, value = line.strip().partition(" ")
        key = key.lower()
        if key == "person":
            current = people.setdefault(int(value), {"sex": "F", "given": "", "surname": "", "suffix": "",
                                                     "birth": ("", ""), "death": ("", "")})
        elif key == "family":
            current = families.setdefault(int(value), {"husband": 0, "wife": 0, "children": [], "marriage": ("", "")})
        elif key == "name":
            m = re.match(r"^(.*?)/(.*?)/(.*)$", value)
            given, surname, suffix = (m.group(1), m.group(2), m.group(3)) if m else (value, "", "")
            current.update(given=" ".join(given.split()), surname=surname.strip(), suffix=suffix.strip())
        elif key == "sex":
            current["sex"] = value.strip()
        elif key in ("birth", "death", "marriage"):
            current[key] = event(value)
        elif key in ("husband", "wife"):
            current[key] = int(value)
        elif key == "children":
            current["children"] = [int(v) for v in value.split()]
    return people, families
